// Console messages. A message is assembled from its pieces (texts and
// integers) in a buffer of the console's own and written whole, in one
// write. Nothing here allocates, so a message can be printed when memory has
// run out, and none can overrun the buffer, whatever the length of a file
// name.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <utility>

#include "io/byte_sink.hpp"
#include "io/messages.hpp"

namespace rxnform {

// What a message is made of: texts and `int`s only, so that a `char` can't
// print as its code nor a wider integer be cut without a word.
template <typename T>
concept message_piece = std::same_as<T, int> || std::convertible_to<const T&, std::string_view>;

// An argument fills a field of a message only if it is of the field's kind:
// an `int` for a number, a text for a name.
template <typename Arg, typename Field>
concept fills = (std::same_as<Field, line_field> && std::same_as<Arg, int>) ||
                (std::same_as<Field, name_field> && !std::same_as<Arg, int> &&
                 std::convertible_to<const Arg&, std::string_view>);

class console {
 public:
  explicit console(byte_sink& sink) : sink_(sink) {}
  console(const console&) = delete;
  console& operator=(const console&) = delete;

  // One message from its pieces.
  template <message_piece... Pieces>
  void say(const Pieces&... pieces) {
    add(pieces...);
    end();
  }

  // A message of the catalogue with its fields.
  template <typename... Fields, typename... Args>
  requires(sizeof...(Fields) == sizeof...(Args) &&
           (fills<Args, Fields> && ...)) void say(const message<Fields...>& text,
                                                  const Args&... fields) {
    add(text, fields...);
    end();
  }

  // A message whose pieces come one by one (a list of elements, say): add
  // them, then end it, and it is written whole.
  template <message_piece... Pieces>
  void add(const Pieces&... pieces) {
    (append(pieces), ...);
  }
  template <typename... Fields, typename... Args>
  requires(sizeof...(Fields) == sizeof...(Args) &&
           (fills<Args, Fields> && ...)) void add(const message<Fields...>& text,
                                                  const Args&... fields) {
    add_fields(text, std::index_sequence_for<Fields...>{}, fields...);
  }
  void end() { flush(); }

 private:
  template <typename... Fields, std::size_t... I, typename... Args>
  void add_fields(const message<Fields...>& text, std::index_sequence<I...>,
                  const Args&... fields) {
    append(text.texts[0]);
    ((append(static_cast<Fields>(fields)), append(text.texts[I + 1])), ...);
  }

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

  // Room for any message but one that quotes a file name of about a
  // thousand characters, which then goes out in pieces, in order. Kept
  // small because a console lives on the stack of the command line.
  static constexpr std::size_t kCapacity = 1024;

  byte_sink& sink_;
  std::size_t used_ = 0;  // bytes of the message being assembled
  char buffer_[kCapacity] = {};
};

}  // namespace rxnform
