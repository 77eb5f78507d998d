// The model file in fixed-column MPS format: its three kinds of record, laid
// out in the lines of mps_lines.
//
// The records, with a ruler of the columns (counted from 1):
//
//            1         2         3
//   123456789012345678901234567890123456
//    N  g6p                               row    " %c  %s"
//       PGI       g6p                 -1  entry  "    %-10s%s%*g"
//    LO BND       Xglc               -10  bound  " LO BND       %s%*g"
//
// Row names start in column 5; column names in 5 to 14 (entries) or from 15
// (bounds); the row name of an entry starts in 15; a value is right-justified
// to end in column 36, in a field of 22 characters minus the name before it.
// Every name the program writes has at most 8 characters, so these positions
// hold for every record, and each record is laid out on a template of fixed
// length.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "io/byte_sink.hpp"
#include "model_writer/mps_lines.hpp"
#include "model_writer/names.hpp"
#include "model_writer/number_format.hpp"
#include "model_writer/value_cache.hpp"

namespace rxnform {

enum class bound_type { lower, upper };

class model_writer : public mps_lines {
 public:
  // The tables keep names of at most kMaxName characters for this format.
  static constexpr bool kWholeNames = false;
  // The model is written as the tables are read.
  static constexpr bool kKeepsNetwork = false;

  // The records; every name has at most kMaxName characters. The first row
  // is the objective row ('N'), every later one an equality row ('E').
  void row(std::string_view name);
  inline void entry(std::string_view column, std::string_view row, double value);
  // An exchange column's bounds as its line gives them: a LO and an UP line.
  void exchange_bounds(std::string_view column, double lower, double upper) {
    bound(bound_type::lower, column, lower);
    bound(bound_type::upper, column, upper);
  }
  // A reversible reaction's column, free both ways: the LO and UP pair of
  // the free bound.
  void reversible_bounds(std::string_view column) {
    exchange_bounds(column, -kFreeBound, kFreeBound);
  }

 private:
  static constexpr std::size_t kRowAt = 14;     // a record's second name starts in column 15
  static constexpr std::size_t kValueEnd = 36;  // a value ends in column 36
  static constexpr std::size_t kLongestRecord = kValueEnd;

  void bound(bound_type type, std::string_view column, double value);
  // The name from column 15 and the value right-justified to column 36, on
  // a line whose first 14 columns are already laid out.
  inline void put_name_and_value(char* out, std::string_view name, double value);

  bool objective_written_ = false;  // the first row record has been written
  value_cache<format_number> values_;
};

inline void model_writer::put_name_and_value(char* out, std::string_view name, double value) {
  assert(name.size() <= kMaxName);
  const std::string_view text = values_.text(value);  // at most 13 characters: one blank stays
  std::memset(out + kRowAt, ' ', kValueEnd - kRowAt);
  copy_short(out + kRowAt, name.data(), name.size());
  copy_short(out + kValueEnd - text.size(), text.data(), text.size());
  end_line(kValueEnd);
}

// Entries are most of the model file, so this one is inline.
inline void model_writer::entry(std::string_view column, std::string_view row, double value) {
  assert(column.size() <= kMaxName);
  char* out = line_start(kLongestRecord);
  std::memset(out, ' ', kRowAt);
  copy_short(out + 4, column.data(), column.size());
  put_name_and_value(out, row, value);
}

}  // namespace rxnform
