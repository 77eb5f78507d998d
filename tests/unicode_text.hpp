// Tables as spreadsheet programs save them for "Unicode text".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rxnform_test {

// A table as a "Unicode text" export holds it: UTF-16 with its byte-order
// mark, from UTF-8 text; nothing when the text is no valid UTF-8 (overlong
// forms, surrogates and stray bytes have no UTF-16 form). A UTF-8 mark at
// the start is left out: the UTF-16 mark takes its place.
inline std::optional<std::string> unicode_text(std::string_view utf8, bool little_endian) {
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);  // the UTF-8 mark's place
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  auto unit = [&](std::uint32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += little_endian ? std::string{low, high} : std::string{high, low};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80       ? 1
                               : lead >> 5 == 6  ? 2
                               : lead >> 4 == 14 ? 3
                               : lead >> 3 == 30 ? 4
                                                 : 0;
    if (length == 0 || i + length > utf8.size()) return std::nullopt;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if (next >> 6 != 2) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    static const std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return std::nullopt;
    }
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
    i += length;
  }
  return out;
}

}  // namespace rxnform_test
