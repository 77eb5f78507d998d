// Console messages: what a message may be made of, and messages longer than
// the console's buffer.
#include "io/console.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// Records each write the console makes.
class recording_sink final : public rxnform::byte_sink {
 public:
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  bool finish() override { return true; }
  std::vector<std::string> writes;
};

// A message is one write, however it is assembled: two runs that share a
// terminal or a log then never interleave in the middle of a line.
TEST(Console, EachMessageIsOneWrite) {
  recording_sink sink;
  rxnform::console messages(sink);
  messages.say(rxnform::msg::kUnknownName, "glc", 7);
  messages.add(rxnform::msg::kInequalBalance, 3);
  messages.add(rxnform::msg::kBalanceItem, "C", "1.00");
  messages.add(rxnform::msg::kBalanceItem, "Se", "-2.50");
  messages.add(rxnform::msg::kInequalBalanceEnd);
  messages.end();
  messages.add(rxnform::msg::kCantOpenFiles);
  messages.add(rxnform::msg::kNotAModel, "exch.txt");
  messages.end();
  messages.say(rxnform::msg::kTotalLines, 26, "model.mps");
  EXPECT_EQ(sink.writes, (std::vector<std::string>{
                             "Unknown name 'glc' in line 7\n",
                             "Inequal balance in line 3 ( C=1.00 Se=-2.50 )\n",
                             "Can't read or create file(s) - check arguments\n"
                             "'exch.txt' is not a model file and is kept\n",
                             "Total 26 lines written into file 'model.mps'\n\n",
                         }));
}

}  // namespace
