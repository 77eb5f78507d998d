// Console messages: what a message may be made of, and messages longer than
// the console's buffer.
#include "io/console.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "io/byte_sink.hpp"

namespace {

template <typename... Pieces>
concept sayable = requires(rxnform::console& messages, const Pieces&... pieces) {
  messages.say(pieces...);
};

// A char would print as its code, a wider integer would be cut: neither compiles.
static_assert(sayable<int, const char*, std::string_view, std::string, char[4]>);
static_assert(!sayable<char>);
static_assert(!sayable<std::size_t>);
static_assert(!sayable<long long>);
static_assert(!sayable<double>);

TEST(Console, MessagesArriveWholeAndInOrderWhateverTheirLength) {
  rxnform::string_sink sink;
  rxnform::console messages(sink);
  const std::string long_name(10000, 'n');
  const std::string filler(4090, 'f');
  messages.say("Total ", 26, " lines written into file '", long_name, "'\n\n");
  messages.say(filler, "abcdefghij", -2147483647 - 1, "\n");
  messages.say("");
  EXPECT_EQ(sink.text(), "Total 26 lines written into file '" + long_name + "'\n\n" + filler +
                             "abcdefghij-2147483648\n");
}

}  // namespace
