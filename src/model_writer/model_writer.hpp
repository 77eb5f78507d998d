// The model file in fixed-column MPS format: its fixed texts, its three kinds
// of record, and `lines_written`. Every line ends with CR LF, written here on
// every platform.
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
#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>

#include "io/byte_sink.hpp"
#include "model_writer/names.hpp"
#include "model_writer/number_format.hpp"

namespace rxnform {

enum class bound_type { lower, upper };

// The bound that LP readers take for an unbounded flux: a reversible
// reaction's pair, and an exchange bound its line does not give.
constexpr double kFreeBound = 1e30;

// The model's first line: it names no table, so a file that begins with it
// is a model wherever it is named.
inline constexpr std::string_view kModelHeader = "NAME          from_xls";

class model_writer {
 public:
  model_writer() = default;
  model_writer(const model_writer&) = delete;
  model_writer& operator=(const model_writer&) = delete;

  // The output buffer; false if the memory could not be had.
  bool allocate() {
    buffer_.reset(new (std::nothrow) char[kBufferSize]);
    return buffer_ != nullptr;
  }

  // The destination of every line from now on.
  void open(byte_sink& sink) { sink_ = &sink; }

  // What the model holds, in its order: the start, the rows, the entries of
  // the reactions, those of the exchanges, the exchange bounds, the bounds of
  // the reversible reactions, the end. Each section's end is told, and this
  // format writes its fixed lines for it.
  void start() { write_lines({kModelHeader, "ROWS"}); }
  void rows_done() { write_lines({kSeparator, "COLUMNS"}); }
  void reactions_done() { write_lines({kSeparator}); }
  void exchanges_done() { write_lines({kSeparator, "RHS", "BOUNDS"}); }
  void exchange_bounds_done() { write_lines({kSeparator}); }
  void end() { write_lines({"ENDATA"}); }

  // The records; every name has at most kMaxName characters. The first row
  // is the objective row ('N'), every later one an equality row ('E').
  void row(std::string_view name);
  inline void entry(std::string_view column, std::string_view row, double value);
  void bound(bound_type type, std::string_view column, double value);

  int lines_written() const { return lines_written_; }

  // Hands the buffered lines to the sink, which flushes and closes it; false
  // if anything written to the model file was lost.
  bool finish();
  // Gives the model up after a failure; the sink decides what stays of it.
  void abandon() {
    flush();
    sink_->abandon();
  }

 private:
  static constexpr std::string_view kSeparator =
      "********************************************************";
  static constexpr std::size_t kRowAt = 14;     // a record's second name starts in column 15
  static constexpr std::size_t kValueEnd = 36;  // a value ends in column 36
  static constexpr std::size_t kLineEnd = 2;    // CR LF
  static constexpr std::size_t kLongestLine = 56 + kLineEnd;  // the separator
  static constexpr std::size_t kBufferSize = std::size_t{256} * 1024;

  // Hands the buffered lines to the sink without closing it.
  void flush();
  void write_lines(std::initializer_list<std::string_view> lines);
  // Room for one line in the buffer.
  char* line_start() {
    if (used_ + kLongestLine > kBufferSize) flush();
    return buffer_.get() + used_;
  }
  // Ends the line begun at line_start() that `length` characters hold, and
  // counts it.
  void end_line(std::size_t length) {
    char* out = buffer_.get() + used_;
    out[length] = '\r';
    out[length + 1] = '\n';
    used_ += length + kLineEnd;
    ++lines_written_;
  }
  // The name from column 15 and the value right-justified to column 36, on
  // a line whose first 14 columns are already laid out.
  inline void put_name_and_value(char* out, std::string_view name, double value);
  // The printed form of a value; valid until the next call.
  inline std::string_view value_text(double value);

  byte_sink* sink_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;            // bytes of buffer_ not yet handed to the sink
  int lines_written_ = 0;           // every line written, fixed texts included
  bool objective_written_ = false;  // the first row record has been written
  // The printed values other than -1 and 1, which value_text never formats.
  struct cached_value {
    std::uint64_t bits;   // the double's bits: -0 and each NaN apart
    std::uint8_t length;  // 0 while the slot is empty
    char text[kNumberChars];
  };
  static constexpr int kCacheBits = 6;
  cached_value cache_[std::size_t{1} << kCacheBits] = {};
};

namespace model_writer_detail {

// Copies at most 16 bytes without a call: two overlapping loads and stores.
// A memcpy of a variable length is a library call per name; with this the
// entry writer is inlined whole, which the benchmark's worst case, all
// entries, shows most (bench/run.sh).
inline void copy_short(char* out, const char* in, std::size_t n) {
  if (n >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + n - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + n - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + n - 4, &tail, 4);
  } else if (n > 0) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
}

}  // namespace model_writer_detail

inline std::string_view model_writer::value_text(double value) {
  if (value == -1) return "-1";
  if (value == 1) return "1";
  // A network has few distinct coefficients (2, 0.5, their negatives), met
  // again and again in every column: each keeps its text in a slot chosen by
  // its bits, so it is formatted about once (bench/run.sh, distinct terms).
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  cached_value& slot = cache_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kCacheBits)];
  if (slot.length == 0 || slot.bits != bits) {
    slot.bits = bits;
    slot.length = static_cast<std::uint8_t>(format_number(value, slot.text));
  }
  return std::string_view(slot.text, slot.length);
}

inline void model_writer::put_name_and_value(char* out, std::string_view name, double value) {
  assert(name.size() <= kMaxName);
  const std::string_view text = value_text(value);  // at most 13 characters: one blank stays
  std::memset(out + kRowAt, ' ', kValueEnd - kRowAt);
  model_writer_detail::copy_short(out + kRowAt, name.data(), name.size());
  model_writer_detail::copy_short(out + kValueEnd - text.size(), text.data(), text.size());
  end_line(kValueEnd);
}

// Entries are most of the model file, so this one is inline.
inline void model_writer::entry(std::string_view column, std::string_view row, double value) {
  assert(column.size() <= kMaxName);
  char* out = line_start();
  std::memset(out, ' ', kRowAt);
  model_writer_detail::copy_short(out + 4, column.data(), column.size());
  put_name_and_value(out, row, value);
}

}  // namespace rxnform
