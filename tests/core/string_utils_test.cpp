/*
 * Checks text helpers that format money, read integers, strip or insert blanks and fill templates,
 * plus the default text form of floating-point numbers. Most tests walk a table of inputs and
 * expected results and add the input to the failure message, so a broken row names itself. No test
 * sets up shared state, so they can run in any order.
 */
#include "core/string_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "core/number_text.h"

// Halves are rounded away from zero, so 12.5 gives 13 and -12.5 gives -13, and 9999.4 loses its
// fraction before the dots go in. The 0.5 row keeps its fraction, while 0.125 becomes 0.
TEST(StringUtils, AddDotMoney) {
    struct Case {
        double money;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},
        {-99, "-99"},      {1000, "1.000"},
        {-1000, "-1.000"}, {1234567, "1.234.567"},
        {12.5, "13"},      {-12.5, "-13"},
        {0.5, "0.5"},      {1.25, "1"},
        {5.75, "6"},       {-1.25, "-1"},
        {0.125, "0"},      {100000, "100.000"},
        {9999.4, "9.999"}, {1e15, "1.000.000.000.000.000"},
    };
    for (auto c : cases) EXPECT_EQ(StringUtils::addDotMoney(c.money), c.text) << c.money;
}

// LLONG_MIN has no positive counterpart in 64 bits, so its row fails if the sign is dropped by
// plain negation before grouping.
TEST(StringUtils, ConvertMoneyAndAddDot) {
    struct Case {
        std::int64_t i;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1.000"},
                 {-1234, "-1.234"},
                 {123456, "123.456"},
                 {-999, "-999"},
                 {1234567890, "1.234.567.890"},
                 {LLONG_MIN, "-9.223.372.036.854.775.808"}};
    for (auto c : cases) EXPECT_EQ(StringUtils::convertMoneyAndAddDot(c.i), c.text) << c.i;
}

TEST(StringUtils, ConvertMoneyAndAddText) {
    struct Case {
        std::int64_t i;
        const char* text;
    } cases[] = {
        {-50000, "-50.000"},
        {9999, "9.999"},
        {10000, "10K"},
        {10005, "10K"},
        {10050, "10.05K"},
        {12345, "12.34K"},
        {999999, "999.99K"},
        {1000000, "1M"},
        {1234567, "1.23M"},
        {999999999, "999.99M"},
        {1500000000, "1.50B"},
        {1000000000, "1B"},
        {999999999999, "999.99B"},
        {1000000000000, "1000000000000"},
    };
    for (auto c : cases) EXPECT_EQ(StringUtils::convertMoneyAndAddText(c.i), c.text) << c.i;
}

TEST(StringUtils, ConvertToIntReadsIntegersOnly) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"42", 42},  {"  -17 ", -17}, {"+8", 8}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
                 {"0007", 7}, {"\t5\n", 5}};
    for (auto c : cases) EXPECT_EQ(StringUtils::convertToInt(c.text), c.value) << c.text;
    for (const char* bad : {"", " ", "-", "1.5", "12a", "a12", "1 2", "--1"})
        EXPECT_THROW(StringUtils::convertToInt(bad), std::invalid_argument) << bad;
    for (const char* big : {"2147483648", "-2147483649", "99999999999999999999"})
        EXPECT_THROW(StringUtils::convertToInt(big), std::out_of_range) << big;
    EXPECT_EQ(StringUtils::convertStringDotToInt("1.234"), 1234);
    EXPECT_EQ(StringUtils::convertStringDotToInt("-1.234.567"), -1234567);
    // Dots are removed before parsing but commas are not, so this text is refused as no integer.
    EXPECT_THROW(StringUtils::convertStringDotToInt("1,234"), std::invalid_argument);
}

TEST(StringUtils, BlanksAndDots) {
    EXPECT_EQ(StringUtils::clearDot("1.2.3."), "123");
    EXPECT_EQ(StringUtils::clearWhiteSpace(" a b  c "), "abc");
    EXPECT_TRUE(StringUtils::isHaveWhiteSpace("a b"));
    EXPECT_FALSE(StringUtils::isHaveWhiteSpace("a\tb"));
    EXPECT_TRUE(StringUtils::startWithNumberic("7up"));
    EXPECT_FALSE(StringUtils::startWithNumberic("up7"));
    EXPECT_FALSE(StringUtils::startWithNumberic(""));
}

// Blanks go between groups only: six letters in threes get one blank and none at the end. A count
// of 0 must return the text unchanged.
TEST(StringUtils, InsertWhiteSpaceEvery) {
    struct Case {
        const char* text;
        int count;
        const char* result;
    } cases[] = {{"abcdefg", 3, "abc def g"},
                 {"abcdef", 3, "abc def"},
                 {"abc", 1, "a b c"},
                 {"ab", 5, "ab"},
                 {"", 2, ""},
                 {"abcd", 0, "abcd"}};
    for (auto c : cases) EXPECT_EQ(StringUtils::insertWhiteSpaceEvery(c.text, c.count), c.result) << c.text;
}

// Doubled braces stand for literal ones, and a placeholder with no matching argument stays in the
// text instead of failing.
TEST(StringUtils, FormartString) {
    EXPECT_EQ(StringUtils::FormartString("{0} of {1}, {0}!", {"3", "5"}), "3 of 5, 3!");
    EXPECT_EQ(StringUtils::FormartString("{{0}} {0}", {"x"}), "{0} x");
    EXPECT_EQ(StringUtils::FormartString("{1} {x} {", {"a"}), "{1} {x} {");
    EXPECT_EQ(StringUtils::FormartString1("Level {0}", 12), "Level 12");
}

TEST(NumberText, DefaultTexts) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{1.5, "1.5"},    {-2, "-2"},           {0, "0"},
                 {12.5, "12.5"},  {1234567, "1234567"}, {0.0001, "0.0001"},
                 {1e-5, "1E-05"}, {1e15, "1E+15"},      {123456789012345, "123456789012345"},
                 {-0.25, "-0.25"}};
    for (auto c : cases) EXPECT_EQ(number_text::of(c.value), c.text) << c.value;
    // The float must be formatted as a float; widened to double first, 0.1f is about 0.10000000149
    // and could show the extra digits.
    EXPECT_EQ(number_text::of(0.1f), "0.1");
    EXPECT_EQ(number_text::of(1.0 / 0.0), "Infinity");
}
