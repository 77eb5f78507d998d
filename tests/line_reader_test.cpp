// The line rule shared by the three input tables.
#include "io/line_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "unicode_text.hpp"

namespace {

using namespace std::string_literals;
using rxnform::line_reader;
using rxnform::read_status;
using lines = std::vector<std::pair<int, std::string>>;

// Hands out its bytes a few at a time, as a pipe might.
class TrickleSource final : public rxnform::byte_source {
 public:
  // With a step of 1 every byte comes in a read of its own, so each place where the reader must
  // join bytes across reads (a CR LF, a byte-order mark, a UTF-16 code unit or surrogate pair) is
  // split at least once.
  TrickleSource(std::string bytes, std::size_t step) : bytes_(std::move(bytes)), step_(step) {}
  std::size_t read(char* buffer, std::size_t capacity) override {
    // Gives at most step_ bytes, and 0 once all are handed out; since failed() stays false, that 0
    // is the end of the file and not an error.
    std::size_t n = std::min({capacity, step_, bytes_.size() - pos_});
    bytes_.copy(buffer, n, pos_);
    pos_ += n;
    return n;
  }
  bool failed() const override { return false; }

 private:
  std::string bytes_;
  std::size_t step_;
  std::size_t pos_ = 0;
};

// Gives some bytes, then fails as a disk or a directory would.
class FailingSource final : public rxnform::byte_source {
 public:
  std::size_t read(char* buffer, std::size_t capacity) override {
    // The first call hands out a whole line and the start of another; every later call marks the
    // failure and gives nothing, so the reader meets a read error while the unfinished "de" is
    // still pending.
    if (calls_++ > 0) {
      failed_ = true;
      return 0;
    }
    std::string first = "abc\nde";
    std::size_t n = std::min(capacity, first.size());
    first.copy(buffer, n);
    return n;
  }
  bool failed() const override { return failed_; }

 private:
  int calls_ = 0;
  bool failed_ = false;
};

// Collects each line with the number the reader gave it, and stops at the first status that is not
// a line, so an end of file and a read error both end the list; 2047 is the line length that the
// long-line cases count on.
lines read_all(rxnform::byte_source& source) {
  line_reader reader;
  EXPECT_TRUE(reader.allocate(2047));
  reader.start(source);
  lines out;
  std::string_view line;
  int number = 0;
  while (reader.read_line(line, number) == read_status::line) out.emplace_back(number, line);
  return out;
}

struct reader_case {
  const char* what;
  std::string input;
  lines expected;
};

// From the cases: a line of 3000 characters comes as pieces of 2047 and 953, numbered 1 and 2, and
// "ab" after them is 3; 2046 y's, three CRs and a z keep 2047 characters, so that line stays
// whole; in the NUL case only "ab" survives, numbered 1.
TEST(LineReader, Rules) {
  const std::string long_line(3000, 'x');
  const std::vector<reader_case> cases = {
      {"LF lines", "ab\ncd\n", {{1, "ab"}, {2, "cd"}}},
      {"CR LF lines and empty CR LF lines", "ab\r\n\r\ncd\r\n", {{1, "ab"}, {2, "cd"}}},
      {"a lone CR disappears", "ab\rcd\r", {{1, "abcd"}}},
      {"blank lines take no line number",
       "\n\nx\n\nab\n\n\ncd\n",
       {{1, "x"}, {2, "ab"}, {3, "cd"}}},
      {"one character is a line, also the last one without a line feed",
       "a\nb",
       {{1, "a"}, {2, "b"}}},
      {"a line feed alone is blank, also the last one", "\n\nh\n\n", {{1, "h"}}},
      {"last line without a break is read", "ab\ncd", {{1, "ab"}, {2, "cd"}}},
      {"white space longer than one character is a line", "  \n\t\t\n", {{1, "  "}, {2, "\t\t"}}},
      {"0x1A ends the file",
       "ab\ncd\x1A"
       "ef\ngh\n",
       {{1, "ab"}, {2, "cd"}}},
      {"0x1A at a line's start",
       "ab\n\x1A"
       "cd\n",
       {{1, "ab"}}},
      {"NUL cuts the line, blank rule after", "x\0yz\nab\0cd\n\0\n"s, {{1, "ab"}}},
      {"byte-order mark skipped at the start only",
       "\xEF\xBB\xBF"
       "ab\n\xEF\xBB\xBF"
       "cd\n",
       {{1, "ab"},
        {2,
         "\xEF\xBB\xBF"
         "cd"}}},
      {"a line of 3000 characters comes in two pieces",
       long_line + "\nab\n",
       {{1, long_line.substr(0, 2047)}, {2, long_line.substr(2047)}, {3, "ab"}}},
      {"exactly 2047 characters: the line feed alone is blank",
       long_line.substr(0, 2047) + "\nab\n",
       {{1, long_line.substr(0, 2047)}, {2, "ab"}}},
      {"carriage returns do not count toward 2047",
       std::string(2046, 'y') + "\r\r\rz\n",
       {{1, std::string(2046, 'y') + "z"}}},
      {"empty file", "", {}},
      {"only carriage returns", "\r\r\r", {}},
  };
  for (const reader_case& c : cases) {
    SCOPED_TRACE(c.what);
    rxnform::memory_source whole(c.input);
    EXPECT_EQ(read_all(whole), c.expected);
    TrickleSource trickle(c.input, 1);  // every block boundary, the mark split over reads
    EXPECT_EQ(read_all(trickle), c.expected);
  }
}

// Makes UTF-16 bytes of the UTF-8 text, in the chosen byte order, through the test helper
// unicode_text.
std::string utf16(std::string_view utf8, bool little_endian) {
  return rxnform_test::unicode_text(utf8, little_endian).value();
}

// In the surrogate case the little-endian units after "a" are U+D800, "b", U+DC00, a line feed,
// "c" and a final U+D800; a high surrogate with no low one after it, a lone low one and a high one
// at the very end each become U+FFFD.
TEST(LineReader, UnicodeTextIsReadAsUtf8) {
  const std::vector<reader_case> cases = {
      {"little-endian, CR LF, a character outside the first plane",
       utf16("caf\u00e9 C\r\n\r\nh\U0001F600\r\n", true),
       {{1, "caf\xC3\xA9 C"}, {2, "h\xF0\x9F\x98\x80"}}},
      {"big-endian, no final line feed, a one-letter last line",
       utf16("g6p \u20AC\nh", false),
       {{1, "g6p \xE2\x82\xAC"}, {2, "h"}}},
      {"unpaired surrogates become U+FFFD",
       utf16("a", true) + "\x00\xD8"
                          "b\x00"
                          "\x00\xDC\n\x00"
                          "c\x00"
                          "\x00\xD8"s,
       {{1,
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {2, "c\xEF\xBF\xBD"}}},
      {"a last odd byte becomes U+FFFD", utf16("ab", true) + "x", {{1, "ab\xEF\xBF\xBD"}}},
      {"0x1A ends the file, a NUL ends the line's content",
       utf16("ab\0cd\nef\x1Agh\n"s, true),
       {{1, "ab"}, {2, "ef"}}},
      {"the mark alone", "\xFF\xFE", {}},
      {"a UTF-16 mark later in the file is text",
       "a\n\xFF\xFE"
       "b\n",
       {{1, "a"},
        {2,
         "\xFF\xFE"
         "b"}}},
  };
  for (const reader_case& c : cases) {
    SCOPED_TRACE(c.what);
    rxnform::memory_source whole(c.input);
    EXPECT_EQ(read_all(whole), c.expected);
    TrickleSource trickle(c.input, 1);  // code units and surrogate pairs split over reads
    EXPECT_EQ(read_all(trickle), c.expected);
  }
}

// Blocks of characters that take three and four bytes in UTF-8: the
// converted block is at its largest, and pairs straddle the raw blocks.
TEST(LineReader, UnicodeTextOverManyBlocks) {
  // 500 euro signs make a line of 1500 UTF-8 bytes, and 500 emoji make one of 2000 bytes, both
  // under the 2047 limit, so each of the 200 lines must come back whole.
  for (std::string_view character : {"\u20AC", "\U0001F600"}) {
    std::string expected_line;
    for (int i = 0; i < 500; ++i) expected_line += character;
    std::string text;
    for (int i = 0; i < 200; ++i) text += expected_line + "\n";
    const std::string bytes = utf16(text, true);
    rxnform::memory_source source(bytes);
    const lines got = read_all(source);
    ASSERT_EQ(got.size(), 200u);
    for (const auto& [number, line] : got) EXPECT_EQ(line, expected_line) << number;
  }
}

TEST(LineReader, EmptyViewWithoutStorageIsAnEmptyFile) {
  // Reads as no lines at all, as the empty-file case does.
  rxnform::memory_source source{std::string_view{}};  // data() is null
  EXPECT_EQ(read_all(source), lines{});
}

TEST(LineReader, ReadErrorIsNotTheEndOfTheFile) {
  FailingSource source;
  line_reader reader;
  EXPECT_TRUE(reader.allocate(2047));
  reader.start(source);
  std::string_view line;
  int number = 0;
  ASSERT_EQ(reader.read_line(line, number), read_status::line);
  EXPECT_EQ(line, "abc");
  // After the failed read the reader reports an error; it does not hand out "de" as a last line or
  // report the end.
  EXPECT_EQ(reader.read_line(line, number), read_status::error);
}

}  // namespace
