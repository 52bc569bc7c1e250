// Decimal text of floating-point values for display: the shortest digits within a precision.
#pragma once
#include <string>

namespace engine {

/// The shortest decimal text of `value` rounded to `significantDigits` (1..9) significant digits, without
/// trailing zeros: 12.5f -> "12.5", 33.3333333f -> "33.33333", 2 -> "2"; "E+XX" notation from 10^digits
/// on and below 10^-4 (1E+07, 1E-05), "NaN", "Infinity", "-Infinity".
std::string decimalText(float value, int significantDigits = 7);

}  // namespace engine
