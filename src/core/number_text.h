// The default text of a number as the game shows and stores it: the shortest digits that read back
// to the same value, "E+XX" notation only for very large or very small magnitudes.
#pragma once
#include <string>

namespace number_text {

/// 1.5 -> "1.5", -2 -> "-2", 1e15 -> "1E+15", 1e-5 -> "1E-05", NaN -> "NaN".
std::string of(double value);
std::string of(float value);

}  // namespace number_text
