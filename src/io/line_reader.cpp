#include "io/line_reader.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace rxnform {

bool line_reader::allocate(std::size_t longest_line) {
  longest_line_ = longest_line;
  piece_capacity_ = std::min(longest_line, kBlock);
  block_.reset(new (std::nothrow) char[kBlock]);
  raw_.reset(new (std::nothrow) char[kRawBlock]);
  piece_.reset(new (std::nothrow) char[piece_capacity_ + 1]);
  return block_ != nullptr && raw_ != nullptr && piece_ != nullptr;
}

void line_reader::start(byte_source& source) {
  source_ = &source;
  block_pos_ = 0;
  block_len_ = 0;
  started_ = false;
  source_done_ = false;
  ended_ = false;
  encoding_ = encoding::utf8;
  odd_byte_ = -1;
  high_surrogate_ = 0;
  lines_delivered_ = 0;
}

namespace {

constexpr unsigned kReplacement = 0xFFFD;  // for a code unit that stands for nothing

std::size_t put_utf8(unsigned code_point, char* out) {
  if (code_point < 0x80) {
    out[0] = static_cast<char>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = static_cast<char>(0xC0 | code_point >> 6);
    out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    out[0] = static_cast<char>(0xE0 | code_point >> 12);
    out[1] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | code_point >> 18);
  out[1] = static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
  return 4;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// Reads the first block, enough of it to tell a byte-order mark however the
// source hands its bytes out, and decides the file's encoding.
std::size_t line_reader::read_first_block() {
  started_ = true;
  std::size_t length = 0;
  while (length < 3) {
    std::size_t got = source_->read(raw_.get() + length, kRawBlock - length);
    if (got == 0) break;
    length += got;
  }
  const auto* raw = reinterpret_cast<const unsigned char*>(raw_.get());
  if (length >= 2 && ((raw[0] == 0xFF && raw[1] == 0xFE) || (raw[0] == 0xFE && raw[1] == 0xFF))) {
    encoding_ = raw[0] == 0xFF ? encoding::utf16le : encoding::utf16be;
    return decode_utf16(raw + 2, length - 2, block_.get());
  }
  // A UTF-8 mark would otherwise glue itself to the first name of the file.
  const std::size_t mark = length >= 3 && std::memcmp(raw, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  std::memcpy(block_.get(), raw + mark, length - mark);
  return length - mark;
}

// Turns UTF-16 code units into UTF-8. A code unit split between two reads, or
// a high surrogate waiting for its low half, is carried to the next call.
std::size_t line_reader::decode_utf16(const unsigned char* in, std::size_t length, char* out) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (odd_byte_ < 0) {
      odd_byte_ = in[i];
      continue;
    }
    const auto first = static_cast<unsigned>(odd_byte_);
    const unsigned second = in[i];
    odd_byte_ = -1;
    const unsigned unit =
        encoding_ == encoding::utf16le ? (first | second << 8) : (first << 8 | second);
    if (high_surrogate_ != 0) {
      const unsigned high = high_surrogate_;
      high_surrogate_ = 0;
      if (is_low_surrogate(unit)) {
        written += put_utf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out + written);
        continue;
      }
      written += put_utf8(kReplacement, out + written);
    }
    if (is_high_surrogate(unit)) {
      high_surrogate_ = unit;
    } else {
      written += put_utf8(is_low_surrogate(unit) ? kReplacement : unit, out + written);
    }
  }
  return written;
}

// At the end of UTF-16 data: a surrogate without its other half, or a last
// odd byte, becomes a replacement character.
std::size_t line_reader::finish_utf16(char* out) {
  std::size_t written = 0;
  if (high_surrogate_ != 0) written += put_utf8(kReplacement, out + written);
  if (odd_byte_ >= 0) written += put_utf8(kReplacement, out + written);
  high_surrogate_ = 0;
  odd_byte_ = -1;
  return written;
}

bool line_reader::fill() {
  block_pos_ = 0;
  block_len_ = 0;
  while (block_len_ == 0 && !ended_) {
    if (!started_) {
      block_len_ = read_first_block();
    } else if (source_done_) {
      ended_ = true;
    } else if (encoding_ == encoding::utf8) {
      block_len_ = source_->read(block_.get(), kBlock);
      source_done_ = block_len_ == 0;
    } else {
      const std::size_t got = source_->read(raw_.get(), kRawBlock);
      source_done_ = got == 0;
      block_len_ = source_done_ ? finish_utf16(block_.get())
                                : decode_utf16(reinterpret_cast<const unsigned char*>(raw_.get()),
                                               got, block_.get());
    }
  }
  return block_len_ > 0;
}

// Reads one piece of at most longest_line_ characters, up to and including its line
// feed, with carriage returns dropped. Returns its length; 0 when no further
// character could be read.
std::size_t line_reader::read_piece() {
  std::size_t length = 0;
  while (length < longest_line_) {
    if (block_pos_ == block_len_ && !fill()) break;
    const char* start = block_.get() + block_pos_;
    const std::size_t room = std::min(block_len_ - block_pos_, longest_line_ - length);
    // Most lines hold neither a carriage return nor 0x1A: copy them whole.
    const void* feed = std::memchr(start, '\n', room);
    const std::size_t span =
        feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1 : room;
    if (length + span > piece_capacity_) grow_piece(length + span);
    if (!std::memchr(start, '\r', span) && !std::memchr(start, '\x1A', span)) {
      std::memcpy(piece_.get() + length, start, span);
      length += span;
      block_pos_ += span;
      if (feed) break;
      continue;
    }
    for (std::size_t i = 0; i < span; ++i) {
      const char c = start[i];
      if (c == '\r') continue;
      if (c == '\x1A') {  // end-of-file mark: nothing after it is read
        ended_ = true;
        block_len_ = block_pos_ + i + 1;
        block_pos_ = block_len_;
        return length;
      }
      piece_[length++] = c;
    }
    block_pos_ += span;
    if (feed) break;
  }
  return length;
}

void line_reader::grow_piece(std::size_t needed) {
  const std::size_t capacity = std::max(needed, 2 * piece_capacity_);
  std::unique_ptr<char[]> grown(new char[capacity + 1]);
  std::memcpy(grown.get(), piece_.get(), piece_capacity_);
  piece_ = std::move(grown);
  piece_capacity_ = capacity;
}

read_status line_reader::read_line(std::string_view& line, int& line_number) {
  for (;;) {
    std::size_t length = read_piece();
    if (source_->failed()) return read_status::error;
    if (length == 0) return read_status::end;
    if (const void* nul = std::memchr(piece_.get(), '\0', length)) {
      // A NUL byte ends the line's content: nothing after it, the line feed
      // included, is looked at, and one character or none is then blank.
      length = static_cast<std::size_t>(static_cast<const char*>(nul) - piece_.get());
      if (length <= 1) continue;
    } else {
      // A last line without a line feed is read as if it had one, so only an
      // empty line is blank.
      if (piece_[length - 1] == '\n') --length;
      if (length == 0) continue;
    }
    line = std::string_view(piece_.get(), length);
    line_number = ++lines_delivered_;
    return read_status::line;
  }
}

}  // namespace rxnform
