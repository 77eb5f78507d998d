// The printed forms of a model's values, each formatted about once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model_writer/number_format.hpp"

namespace rxnform {

// A network has few distinct coefficients (2, 0.5, their negatives), met
// again and again in every column: each keeps its text in a slot chosen by
// its bits, so it is formatted about once (bench/run.sh, distinct terms).
// -1 and 1, most values of all, are never formatted. `Format` writes a
// value's text of at most kNumberChars characters and returns its length.
template <std::size_t (*Format)(double, char*)>
class value_cache {
 public:
  // The printed form of `value`; valid until the next call.
  std::string_view text(double value) {
    if (value == -1) return "-1";
    if (value == 1) return "1";
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    slot& s = slots_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kBits)];
    if (s.length == 0 || s.bits != bits) {
      s.bits = bits;
      s.length = static_cast<std::uint8_t>(Format(value, s.text));
    }
    return std::string_view(s.text, s.length);
  }

 private:
  struct slot {
    std::uint64_t bits;   // the double's bits: -0 and each NaN apart
    std::uint8_t length;  // 0 while the slot is empty
    char text[kNumberChars];
  };
  static constexpr int kBits = 6;
  slot slots_[std::size_t{1} << kBits] = {};
};

}  // namespace rxnform
