/*
 * Turns amounts into display text and back, and offers small text helpers. The money functions
 * separate the sign from the digits and send the bare digits through grouped(), so the separator
 * logic never meets a minus. Reading reverses this by stripping the dots and passing the rest to
 * the strict integer parser. The functions keep no state between calls.
 */
#include "core/string_utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/number_text.h"

namespace {

/// Decimal digits with "." between groups of three, counted from the right.
std::string grouped(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the number of digits left is a multiple of three: "1234567" gets one
        // before "2" and one before "5". The i > 0 test stops "123" from becoming ".123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return out;
}

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::string StringUtils::addDotMoney(double money) {
    std::string text = number_text::of(money);
    // The length counts sign and decimal point, so 12.5 has four characters and is rounded.
    // Infinities and NaN have no digits to group and keep their default text.
    if (text.size() < 4 || !std::isfinite(money)) return text;
    double whole = std::round(money);
    // The largest double has 309 digits before the point, so the conversion always fits and its
    // error code needs no check.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(whole), std::chars_format::fixed, 0);
    // The sign comes from the rounded value, so -0.25 gives "0" and not "-0".
    std::string out = whole < 0 ? "-" : "";
    return out + grouped(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

std::string StringUtils::convertMoneyAndAddDot(std::int64_t i) {
    // Negating as unsigned also works for the smallest 64-bit value, where -i would overflow.
    std::uint64_t magnitude = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    return (i < 0 ? "-" : "") + grouped(std::to_string(magnitude));
}

std::string StringUtils::convertMoneyAndAddText(std::int64_t i) {
    // Negative amounts all take this branch, so they are never shortened.
    if (i < 10000) return convertMoneyAndAddDot(i);
    std::int64_t v = i, q = v / 1000;
    int s = 0;
    // Each pass divides by 1000 and moves one suffix up, keeping q equal to v / 1000. 1234567
    // becomes v = 1234, q = 1, s = 1, and the remainder 234 then gives "1.23M".
    while (v >= 1000000) {
        v = q;
        q = v / 1000;
        ++s;
    }
    // Suffix has three entries, so this also keeps the index below within bounds.
    if (s >= 3) return std::to_string(i);
    std::string text = std::to_string(q);
    std::int64_t r = v % 1000;
    // A remainder under 10 is less than one hundredth and is dropped with the point: 10009 gives
    // "10K".
    if (r >= 10) {
        std::int64_t hundredths = r / 10;
        text += '.';
        // Pads a single digit: for 10050 the remainder 50 gives 5, shown as "10.05K" and not
        // "10.5K".
        if (hundredths < 10) text += '0';
        text += std::to_string(hundredths);
    }
    static constexpr const char* Suffix[] = {"K", "M", "B"};
    return text + Suffix[s];
}

std::string StringUtils::clearDot(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '.') out += c;
    return out;
}

std::int32_t StringUtils::convertToInt(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    std::string_view t = text.substr(b, e - b);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // Catches blank text as well as a lone sign.
    if (t.empty()) throw std::invalid_argument("not an integer: \"" + std::string(text) + "\"");
    // The negative range reaches one further, so "-2147483648" is accepted and "2147483648" is
    // not.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t v = 0;
    bool overflow = false;
    for (char c : t) {
        if (c < '0' || c > '9') throw std::invalid_argument("not an integer: \"" + std::string(text) + "\"");
        // After an overflow, v stops growing and so stays within 64 bits, but the scan goes on:
        // "99999999999x" is reported as not an integer, not as out of range.
        if (!overflow) {
            v = v * 10 + (c - '0');
            overflow = v > limit;
        }
    }
    if (overflow) throw std::out_of_range("integer out of range: \"" + std::string(text) + "\"");
    return static_cast<std::int32_t>(negative ? -v : v);
}

std::int32_t StringUtils::convertStringDotToInt(std::string_view text) {
    // Every dot is dropped wherever it stands, so "12.5" reads as 125.
    return convertToInt(clearDot(text));
}

std::string StringUtils::clearWhiteSpace(std::string_view text) {
    std::string out;
    // Removes the space character alone; tabs and line breaks stay.
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

std::string StringUtils::insertWhiteSpaceEvery(std::string_view text, int pCount) {
    // Must precede the cast and the modulo: zero would divide by zero, and a negative count would
    // become huge.
    if (pCount < 1) return std::string(text);
    auto n = static_cast<std::size_t>(pCount);
    std::string out;
    out.reserve(text.size() + text.size() / n);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if ((i + 1) % n == 0 && i + 1 < text.size()) out += ' ';
    }
    return out;
}

bool StringUtils::isHaveWhiteSpace(std::string_view text) {
    return text.find(' ') != std::string_view::npos;
}

bool StringUtils::startWithNumberic(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

std::string StringUtils::FormartString(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // Doubled braces are handled before placeholders, so "{{0}}" gives "{0}" and no value is
        // inserted.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t close = format.find('}', i + 1);
            std::string_view inside =
                close == std::string_view::npos ? std::string_view() : format.substr(i + 1, close - i - 1);
            std::size_t index = 0;
            auto [end, ec] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
            // The whole inside must be an index with a value, so "{}", "{0:x}" and "{-1}" are
            // copied as they stand.
            if (!inside.empty() && ec == std::errc() && end == inside.data() + inside.size() &&
                index < values.size()) {
                out += values[index];
                // Jumps past the placeholder; the inserted value is not scanned, so braces in it
                // stay literal.
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string StringUtils::FormartString1(std::string_view format, int value) {
    return FormartString(format, {std::to_string(value)});
}
