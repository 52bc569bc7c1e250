/*
 * Checks that decimalText writes a float with up to seven significant digits, drops needless zeros
 * and turns to an exponent for very large or small values.
 */
#include "engine/util/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// 1234567 still fits seven digits; 12345678 does not and becomes 1.234568E+07. On the small side
// 0.0001 stays plain and 0.00001 does not.
TEST(DecimalText, ShortestDigitsWithinSevenSignificant) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {12.5f, "12.5"},
        {2.0f, "2"},
        {0.1f, "0.1"},
        {100.0f, "100"},
        {33.333333f, "33.33333"},
        {0.123456789f, "0.1234568"},
        {9.9999999f, "10"},
        {-0.5f, "-0.5"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.0f, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::decimalText(c.value), c.text) << c.value;
    EXPECT_EQ(engine::decimalText(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(engine::decimalText(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(engine::decimalText(12.345f, 3), "12.3");
}
