// Amounts as the screens show them ("." between thousands, "K", "M" and "B" short forms) and small
// text operations.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StringUtils {
public:
    /// The number's default text when shorter than 4 characters; else rounded to a whole number (halves
    /// away from zero) with "." between groups of three digits: 1000 -> "1.000", 12.5 -> "13".
    static std::string addDotMoney(double money);
    /// Decimal text with "." between groups of three digits, sign in front: -1234 -> "-1.234".
    static std::string convertMoneyAndAddDot(std::int64_t i);
    /// Below 10000 as `convertMoneyAndAddDot`; else cut (not rounded) to two decimals with "K", "M" or
    /// "B": 10050 -> "10.05K", 1500000000 -> "1.50B". From 10^12 on, the plain decimal text.
    static std::string convertMoneyAndAddText(std::int64_t i);

    static std::string clearDot(std::string_view text);
    /// The 32-bit integer the text holds (blanks around it and a leading sign allowed). Throws
    /// std::invalid_argument for anything else and std::out_of_range beyond 32 bits.
    static std::int32_t convertToInt(std::string_view text);
    /// Reads "1.234" as 1234.
    static std::int32_t convertStringDotToInt(std::string_view text);
    static std::string clearWhiteSpace(std::string_view text);
    /// A blank after every `pCount` characters, never at the end; the text unchanged for pCount below 1.
    static std::string insertWhiteSpaceEvery(std::string_view text, int pCount);
    static bool isHaveWhiteSpace(std::string_view text);
    /// Whether the first character is a decimal digit (false for the empty text).
    static bool startWithNumberic(std::string_view text);
    /// "{0}", "{1}", ... replaced by the values; "{{" and "}}" give braces. A placeholder without a
    /// value stays as it is.
    static std::string FormartString(std::string_view format, const std::vector<std::string>& values);
    static std::string FormartString1(std::string_view format, int value);
};
