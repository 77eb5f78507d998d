/*
 * Each formatter writes into a caller's buffer of at least kNumberChars characters, adds no
 * terminator and returns the count written; format_sbml_number handles only NaN and the infinities
 * itself and passes every finite value to format_shortest.
 */
#include "model_writer/number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace rxnform {

std::size_t format_number(double value, char* out) {
  if (value == 0) {  // also -0: the model never shows a negative zero
    out[0] = '0';
    return 1;
  }
  if (std::isinf(value)) {
    const std::string_view word = value > 0 ? "+INF" : "-INF";
    return static_cast<std::size_t>(std::copy(word.begin(), word.end(), out) - out);
  }
  // to_chars with a precision prints exactly as printf's "%g" does.
  auto result = std::to_chars(out, out + kNumberChars, value, std::chars_format::general, 6);
  return static_cast<std::size_t>(result.ptr - out);
}

std::size_t format_sbml_number(double value, char* out) {
  std::string_view word;
  if (std::isnan(value)) word = "NaN";
  if (std::isinf(value)) word = value > 0 ? "INF" : "-INF";
  // An empty word means the value is finite, since NaN and each infinity set one.
  if (word.empty()) return format_shortest(value, out);
  return static_cast<std::size_t>(std::copy(word.begin(), word.end(), out) - out);
}

std::size_t format_shortest(double value, char* out) {
  // With no format or precision given, to_chars writes the shortest form that round-trips.
  auto result = std::to_chars(out, out + kNumberChars, value);
  return static_cast<std::size_t>(result.ptr - out);
}

}  // namespace rxnform
