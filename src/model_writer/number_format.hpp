// Numbers as the model files print them.
#pragma once

#include <cstddef>

namespace rxnform {

// Longest text a format below produces ("-1.7976931348623157e+308").
constexpr std::size_t kNumberChars = 24;

// Prints `value` in the "%g" style (6 significant digits), except that a zero
// of either sign prints as "0" and an infinity as "+INF" or "-INF", which is
// how the fixed format spells them. Returns the number of characters written.
std::size_t format_number(double value, char* out);

// Prints `value` as the shortest text that reads back as the same double:
// fixed or scientific, whichever is shorter, fixed on a tie; "-0", "inf",
// "-inf", "nan" and "-nan" as they are. Returns the number of characters
// written.
std::size_t format_shortest(double value, char* out);

// As format_shortest, with XML Schema's spelling of the infinities and NaN:
// "INF", "-INF", "NaN".
std::size_t format_sbml_number(double value, char* out);

}  // namespace rxnform
