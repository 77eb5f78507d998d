// The model file in free MPS format: the records of the fixed format, laid
// out in the same columns, except that a longer name or value widens its
// field instead of being cut, and every value is written as the shortest
// text that reads back as the same double. A network whose names have at
// most 8 characters and whose values print in 12 gives the fixed format's
// layout line for line.
//
//            1         2         3
//   123456789012345678901234567890123456
//    N  g6p                               row
//       PGI       g6p                 -1  entry: column field 8, row field 8,
//                                                value field 12, 2 blanks apart
//    LO BND       Xglc               -10  bound: name field 8, value field 12
//    FR BND       PGI                     free both ways
//    MI BND       Xglc                    free below
//
// Bounds are written as every reader of the format takes them: a free
// column is FR, a lower bound at minus infinity MI, an upper bound at plus
// infinity no line at all (no bound is the default above).
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "io/byte_sink.hpp"
#include "model_writer/mps_lines.hpp"
#include "model_writer/names.hpp"
#include "model_writer/number_format.hpp"
#include "model_writer/value_cache.hpp"

namespace rxnform {

class free_mps_writer : public mps_lines {
 public:
  // The tables keep whole names, up to kLongestName characters.
  static constexpr bool kWholeNames = true;
  // The model is written as the tables are read.
  static constexpr bool kKeepsNetwork = false;

  // The records; every name has at most kLongestName characters. The first
  // row is the objective row ('N'), every later one an equality row ('E').
  void row(std::string_view name) {
    assert(name.size() <= kLongestName);
    char* out = line_start(kLongestRecord);
    out[0] = ' ';
    out[1] = objective_written_ ? 'E' : 'N';
    out[2] = ' ';
    out[3] = ' ';
    objective_written_ = true;
    std::memcpy(out + 4, name.data(), name.size());
    end_line(4 + name.size());
  }
  void entry(std::string_view column, std::string_view row, double value) {
    assert(column.size() <= kLongestName);
    char* out = line_start(kLongestRecord);
    const std::size_t row_at = 4 + field_width(column.size(), kNameWidth);
    if (row_at <= kShortLine) {
      std::memset(out, ' ', kShortLine);
    } else {
      std::memset(out, ' ', row_at);
    }
    copy_name(out + 4, column);
    put_name_and_value(out, row_at, row, value);
  }
  // An exchange column's bounds: an infinite bound is the format's own.
  void exchange_bounds(std::string_view column, double lower, double upper) {
    const bool free_below = lower <= -kFreeBound;
    const bool free_above = upper >= kFreeBound;
    if (free_below && free_above) {
      bound_line(" FR BND       ", column);
      return;
    }
    if (free_below) {
      bound_line(" MI BND       ", column);
    } else {
      bound(" LO BND       ", column, lower);
    }
    if (!free_above) bound(" UP BND       ", column, upper);
  }
  void reversible_bounds(std::string_view column) { bound_line(" FR BND       ", column); }

 private:
  static constexpr std::size_t kNameWidth = 8;    // a name's field at its narrowest
  static constexpr std::size_t kValueWidth = 12;  // a value's field at its narrowest
  static constexpr std::size_t kGap = 2;          // blanks between two fields
  static constexpr std::size_t kBoundNameAt = 14;
  static constexpr std::size_t kShortLine = 48;  // blanked at once; the fixed layout's 36 fit
  // Two whole names and a value with their fields' blanks.
  static constexpr std::size_t kLongestRecord =
      4 + 2 * (kLongestName + kGap) + std::max(kNumberChars, kValueWidth);

  // A field and the blanks that follow it: widened to fit its text.
  static std::size_t field_width(std::size_t length, std::size_t narrowest) {
    return std::max(length, narrowest) + kGap;
  }
  // The name at `name_at` and the value right-justified in its field after
  // it, on a line whose first `name_at` columns are already laid out.
  // Most lines are as short as the fixed format's: they are blanked in one
  // store of a constant size, and their names copied without a call. The
  // caller has blanked the line up to kShortLine or to `name_at`.
  void put_name_and_value(char* out, std::size_t name_at, std::string_view name, double value) {
    assert(name.size() <= kLongestName);
    const std::string_view text = values_.text(value);
    const std::size_t value_at = name_at + field_width(name.size(), kNameWidth);
    const std::size_t value_end = value_at + std::max(text.size(), kValueWidth);
    if (value_end > kShortLine) {
      const std::size_t blank_from = std::max(name_at, kShortLine);
      std::memset(out + blank_from, ' ', value_end - blank_from);
    }
    copy_name(out + name_at, name);
    copy_name(out + value_end - text.size(), text);
    end_line(value_end);
  }
  static void copy_name(char* out, std::string_view text) {
    if (text.size() <= 16) {
      copy_short(out, text.data(), text.size());
    } else {
      std::memcpy(out, text.data(), text.size());
    }
  }
  void bound(std::string_view type, std::string_view column, double value) {
    char* out = line_start(kLongestRecord);
    std::memset(out, ' ', kShortLine);
    std::memcpy(out, type.data(), kBoundNameAt);
    put_name_and_value(out, kBoundNameAt, column, value);
  }
  void bound_line(std::string_view type, std::string_view column) {
    assert(column.size() <= kLongestName);
    char* out = line_start(kLongestRecord);
    std::memcpy(out, type.data(), kBoundNameAt);
    std::memcpy(out + kBoundNameAt, column.data(), column.size());
    end_line(kBoundNameAt + column.size());
  }

  bool objective_written_ = false;  // the first row record has been written
  value_cache<format_shortest> values_;
};

}  // namespace rxnform
