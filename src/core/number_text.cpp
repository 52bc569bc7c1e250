/*
 * Asks std::to_chars for the shortest scientific form that reads back to the same value, then lays
 * its digits out again by exponent: E notation from 1e15 up and below 1e-4, plain decimals
 * between.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace number_text {
namespace {

template <class F>
std::string format(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero too, which would otherwise come out as "-0".
    if (value == 0) return "0";

    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci is "[-]d[.ddd]e[+-]XX"
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    auto e = sci.find('e');
    std::string digits = sci.substr(0, e);
    int exponent = std::atoi(sci.c_str() + e + 1);
    if (auto dot = digits.find('.'); dot != std::string::npos) digits.erase(dot, 1);

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        int a = std::abs(exponent);
        if (a < 10) out += '0';
        out += std::to_string(a);
        return out;
    }
    // 1.5e-3 has digits "15" and exponent -3, so two zeros follow the point: "0.0015".
    if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    // Digits before the point: 1.5e3 has whole 4 and pads "15" to "1500", while 1.234e1 has whole
    // 2 and splits into "12.34".
    auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits + std::string(whole - digits.size(), '0');
    } else {
        out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return out;
}

}  // namespace

std::string of(double value) {
    return format(value);
}
std::string of(float value) {
    return format(value);
}

}  // namespace number_text
