// The one rule by which the three input tables are read: text lines of at
// most the run's longest line (2047 characters in the fixed format), carriage
// returns dropped, 0x1A ending the file,
// empty lines skipped. A table saved as "Unicode text" (UTF-16 with its
// byte-order mark) is turned into UTF-8 as it is read, and the same rule
// then applies to the converted bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

#include "io/byte_source.hpp"

namespace rxnform {

enum class read_status { line, end, error };

class line_reader {
 public:
  // Allocates the buffers once, for lines of at most `longest_line`
  // characters; false if the memory could not be had. A longer line is
  // delivered in pieces of that length. Lines of more than a block's
  // characters grow the buffer as they come, which throws std::bad_alloc
  // when the memory can't be had. `start` then sets the reader on each file.
  bool allocate(std::size_t longest_line);

  // Reads `source` from its first byte on, with line numbers from 1.
  void start(byte_source& source);

  // Delivers the next non-blank line without its line feed, and its
  // `line_number`. The view stays valid until the next call.
  read_status read_line(std::string_view& line, int& line_number);

 private:
  enum class encoding { utf8, utf16le, utf16be };

  bool fill();
  std::size_t read_first_block();
  std::size_t decode_utf16(const unsigned char* in, std::size_t length, char* out);
  std::size_t finish_utf16(char* out);
  std::size_t read_piece();
  void grow_piece(std::size_t needed);

  static constexpr std::size_t kBlock = std::size_t{64} * 1024;
  // Raw bytes read at a time: their UTF-16 code units take at most 3/2 as
  // many bytes of UTF-8, plus two replacement characters, within a block.
  static constexpr std::size_t kRawBlock = (kBlock - 8) / 3 * 2;

  byte_source* source_ = nullptr;
  std::unique_ptr<char[]> block_;  // bytes to split into lines, in UTF-8
  std::unique_ptr<char[]> raw_;    // bytes as read, before conversion
  std::size_t block_pos_ = 0;      // next unread byte of block_
  std::size_t block_len_ = 0;      // bytes held in block_
  bool started_ = false;           // the byte-order-mark check is done
  bool source_done_ = false;       // the source has no further byte
  bool ended_ = false;             // end of data, 0x1A, or an error met
  encoding encoding_ = encoding::utf8;
  int odd_byte_ = -1;               // UTF-16: first byte of a code unit split between reads
  unsigned high_surrogate_ = 0;     // UTF-16: waiting for its low half
  int lines_delivered_ = 0;         // non-blank lines so far: the last line_number
  std::size_t longest_line_ = 0;    // characters one read delivers
  std::unique_ptr<char[]> piece_;   // one piece of a line as read, line feed included
  std::size_t piece_capacity_ = 0;  // characters piece_ holds
};

}  // namespace rxnform
