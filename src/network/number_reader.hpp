// The number syntax of the input tables: leading white space, an optional
// sign, digits with at most one decimal point, an optional exponent; "+INF",
// "-INF", "+NAN" and "-NAN" in capitals with their sign. No hexadecimal form,
// no locale: a comma is no decimal point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rxnform {

// Reads a number from the start of `text`. Returns the number of characters
// it took (leading white space included), or 0 if the text holds no number
// there, in which case `value` is left alone. The decimal text is rounded
// once, straight to the type asked for.
std::size_t read_number(std::string_view text, double& value);
std::size_t read_number(std::string_view text, float& value);

// Short decimals (2, 0.5, 1.25), most coefficients: their digits make an
// integer a double holds exactly, and one division by an exact power of ten
// rounds as a full conversion would. Cheaper than one by far, with the same
// bits (bench/run.sh, the distinct-terms input).
constexpr std::size_t kExactDecimalDigits = 15;  // below 2^53

// The value of `digits` read with `decimals` of them after the point; the
// digits are at most kExactDecimalDigits in all.
inline double exact_decimal(std::uint64_t digits, std::size_t decimals) {
  static constexpr double kPowersOfTen[kExactDecimalDigits + 1] = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  return static_cast<double>(digits) / kPowersOfTen[decimals];
}

}  // namespace rxnform
