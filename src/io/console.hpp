// Console messages. A message is assembled from its pieces (texts and
// integers) in a buffer of the console's own and written whole. Nothing here
// allocates, so a message can be printed when memory has run out, and none
// can overrun the buffer, whatever the length of a file name.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string_view>

#include "io/byte_sink.hpp"

namespace rxnform {

// What a message is made of: texts and `int`s only, so that a `char` can't
// print as its code nor a wider integer be cut without a word.
template <typename T>
concept message_piece = std::same_as<T, int> || std::convertible_to<const T&, std::string_view>;

class console {
 public:
  explicit console(byte_sink& sink) : sink_(sink) {}
  console(const console&) = delete;
  console& operator=(const console&) = delete;

  // One message from its pieces.
  template <message_piece... Pieces>
  void say(const Pieces&... pieces) {
    (append(pieces), ...);
    flush();
  }

 private:
  void append(std::string_view text) {
    if (text.size() > kCapacity - used_) {
      flush();
      if (text.size() > kCapacity) {  // a very long file name goes out as it is
        sink_.write(text);
        return;
      }
    }
    text.copy(buffer_ + used_, text.size());
    used_ += text.size();
  }
  void append(int number) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  void flush() {
    if (used_ == 0) return;
    sink_.write(std::string_view(buffer_, used_));
    used_ = 0;
  }

  static constexpr std::size_t kCapacity = 4096;

  byte_sink& sink_;
  std::size_t used_ = 0;  // bytes of the message being assembled
  char buffer_[kCapacity] = {};
};

}  // namespace rxnform
