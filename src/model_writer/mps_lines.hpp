// The lines of an MPS model on their way to the model file: a buffer that
// each record is laid out in place, the fixed lines of the sections, and the
// count of lines written. Every line ends with CR LF, written here on every
// platform. Both MPS formats are made of it, and add their records.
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

namespace rxnform {

// The model's first line: it names no table, so a file that begins with it
// is a model wherever it is named.
inline constexpr std::string_view kModelHeader = "NAME          from_xls";

// The bound that LP readers take for an unbounded flux: a reversible
// reaction's pair, and an exchange bound its line does not give.
constexpr double kFreeBound = 1e30;

// Copies at most 16 bytes without a call: two overlapping loads and stores.
// A memcpy of a variable length is a library call per name; with this the
// entry writers are inlined whole, which the benchmark's worst case, all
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

class mps_lines {
 public:
  mps_lines() = default;
  mps_lines(const mps_lines&) = delete;
  mps_lines& operator=(const mps_lines&) = delete;

  // The output buffer; false if the memory could not be had.
  bool allocate() {
    buffer_.reset(new (std::nothrow) char[kBufferSize]);
    return buffer_ != nullptr;
  }
  // The destination of every line from now on.
  void open(byte_sink& sink) { sink_ = &sink; }

  // What the model holds, in its order: the start, the rows, the entries of
  // the reactions, those of the exchanges, the exchange bounds, the bounds of
  // the reversible reactions, the end. Each section's end is told, and the
  // fixed lines are written for it.
  void start() { write_lines({kModelHeader, "ROWS"}); }
  void rows_done() { write_lines({kSeparator, "COLUMNS"}); }
  void reactions_done() { write_lines({kSeparator}); }
  void exchanges_done() { write_lines({kSeparator, "RHS", "BOUNDS"}); }
  void exchange_bounds_done() { write_lines({kSeparator}); }
  void end() { write_lines({"ENDATA"}); }

  int lines_written() const { return lines_written_; }

  // Hands the buffered lines to the sink, which flushes and closes it; false
  // if anything written to the model file was lost.
  bool finish() {
    flush();
    return sink_->finish();
  }
  // Gives the model up after a failure; the sink decides what stays of it.
  void abandon() {
    flush();
    sink_->abandon();
  }

 protected:
  // Room for one line of at most `longest` characters in the buffer.
  char* line_start(std::size_t longest) {
    assert(longest + kLineEnd <= kBufferSize);
    if (used_ + longest + kLineEnd > kBufferSize) flush();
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

 private:
  static constexpr std::string_view kSeparator =
      "********************************************************";
  static constexpr std::size_t kLineEnd = 2;  // CR LF
  static constexpr std::size_t kBufferSize = std::size_t{256} * 1024;

  // Hands the buffered lines to the sink without closing it.
  void flush() {
    if (used_ == 0) return;
    assert(sink_ != nullptr);
    sink_->write(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }
  void write_lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
      char* out = line_start(line.size());
      line.copy(out, line.size());
      end_line(line.size());
    }
  }

  byte_sink* sink_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;   // bytes of buffer_ not yet handed to the sink
  int lines_written_ = 0;  // every line written, fixed texts included
};

}  // namespace rxnform
