// The model file's record layouts and number printing.
#include "model_writer/model_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "io/byte_sink.hpp"
#include "model_writer/number_format.hpp"
#include "model_writer/sbml_writer.hpp"

namespace {

// format_number fills the buffer and returns the length it wrote, and the string is built from
// exactly that length.
std::string format(double value) {
  char text[rxnform::kNumberChars];
  return std::string(text, rxnform::format_number(value, text));
}

std::string printf_g(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The fixed values include 99999.5 and 999999.5 at the six-digit rounding edge, a float-widened
// 0.1 and the subnormal 5e-324. Each round also tries a random bit pattern (zero, infinities and
// NaNs skipped) and an integer from -1000000 to 999999 scaled by 2 to a power from 0 down to -19,
// a short decimal with an exact binary value.
TEST(NumberFormat, AgreesWithPrintfG) {
  const double fixed[] = {-1,     1,      0.5,     1000,     0.00001,    1e6,     1e30,
                          -1e30,  0.0001, 99999.5, 999999.5, 123456,     1234567, 1e-300,
                          5e-324, 0.1f,   -2.5,    1e100,    3.14159265, 1e-5 * 3};
  for (double v : fixed) EXPECT_EQ(format(v), printf_g(v)) << v;
  std::mt19937_64 random(42);
  for (int i = 0; i < 20000; ++i) {
    double v;
    std::uint64_t bits = random();
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v != 0) {
      ASSERT_EQ(format(v), printf_g(v)) << v;
    }
    double decimal =
        std::ldexp(static_cast<double>(random() % 2000000) - 1e6, -(int)(random() % 20));
    if (decimal != 0) {
      ASSERT_EQ(format(decimal), printf_g(decimal)) << decimal;
    }
  }
}

TEST(NumberFormat, ZeroInfinityAndNotANumberAreSpelledForTheModel) {
  EXPECT_EQ(format(0.0), "0");
  EXPECT_EQ(format(-0.0), "0");
  EXPECT_EQ(format(std::numeric_limits<double>::infinity()), "+INF");
  EXPECT_EQ(format(-std::numeric_limits<double>::infinity()), "-INF");
  // +NAN and -NAN in a table keep their sign, as printf's %g shows it.
  EXPECT_EQ(format(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(format(-std::numeric_limits<double>::quiet_NaN()), "-nan");
}

// The calls follow the model's sections: rows (the first becomes the N row, the rest E rows),
// entries, the ends of reactions and exchanges, exchange bounds, reversible bounds, end, then
// finish; lines_written already counts all 22 lines, NAME through ENDATA, before finish.
TEST(ModelWriter, RecordLayoutsAndLineCount) {
  rxnform::string_sink sink;
  rxnform::model_writer model;
  ASSERT_TRUE(model.allocate());
  model.open(sink);
  model.start();
  model.row("g6p");
  model.row("abcdefgh");
  model.rows_done();
  model.entry("PGI", "g6p", -1);
  model.entry("PGI", "f6p", 0.5);
  model.entry("PGI", "f6p", 0.5);  // the same value again, printed again
  // Printed as 0 with no sign, as the number test requires of -0.0.
  model.entry("PGI", "x", -0.0);
  model.entry("ABCDEFGH", "abcdefgh", -1e30);
  model.entry("ABCDEFGH", "abcdefgh", -1.234567e-100);  // the longest value
  model.reactions_done();
  model.exchanges_done();
  // An infinite upper bound is spelled +INF in its UP record.
  model.exchange_bounds("Xglc", -10, std::numeric_limits<double>::infinity());
  model.exchange_bounds_done();
  // A reversible reaction gets the pair -1e+30 and 1e+30, as one LO and one UP record.
  model.reversible_bounds("ABCDEFGH");
  model.end();
  EXPECT_EQ(model.lines_written(), 22);
  ASSERT_TRUE(model.finish());
  EXPECT_EQ(sink.text(),
            "NAME          from_xls\r\n"
            "ROWS\r\n"
            " N  g6p\r\n"
            " E  abcdefgh\r\n"
            "********************************************************\r\n"
            "COLUMNS\r\n"
            "    PGI       g6p                 -1\r\n"
            "    PGI       f6p                0.5\r\n"
            "    PGI       f6p                0.5\r\n"
            "    PGI       x                    0\r\n"
            "    ABCDEFGH  abcdefgh        -1e+30\r\n"
            "    ABCDEFGH  abcdefgh -1.23457e-100\r\n"
            "********************************************************\r\n"
            "********************************************************\r\n"
            "RHS\r\n"
            "BOUNDS\r\n"
            " LO BND       Xglc               -10\r\n"
            " UP BND       Xglc              +INF\r\n"
            "********************************************************\r\n"
            " LO BND       ABCDEFGH        -1e+30\r\n"
            " UP BND       ABCDEFGH         1e+30\r\n"
            "ENDATA\r\n");
}

// 20000 entries of 38 bytes fill the writer's 256 KB buffer twice over; the
// lines on both sides of the first flush (after line 6897) arrive whole.
TEST(ModelWriter, LargeOutputArrivesWholeAndInOrder) {
  rxnform::string_sink sink;
  rxnform::model_writer model;
  ASSERT_TRUE(model.allocate());
  model.open(sink);
  for (int i = 0; i < 20000; ++i) {
    // Only entries are written, with no start or rows, so the output holds nothing but entry
    // lines.
    model.entry("R" + std::to_string(i % 97), "m", i % 3 == 0 ? -1 : i * 0.25);
  }
  EXPECT_TRUE(model.finish());
  EXPECT_EQ(model.lines_written(), 20000);
  std::vector<std::string> lines;
  std::istringstream text(sink.text());
  // getline splits at the LF and keeps the CR, which is why the pinned lines end in \r.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 20000U);
  EXPECT_EQ(sink.text().size(), 20000U * 38);
  const std::pair<int, const char*> pinned[] = {
      {0, "    R0        m                   -1\r"},
      {1, "    R1        m                 0.25\r"},
      {6896, "    R9        m                 1724\r"},
      {6897, "    R10       m                   -1\r"},
      {6898, "    R11       m               1724.5\r"},
      {6899, "    R12       m              1724.75\r"},
      {19999, "    R17       m              4999.75\r"},
  };
  for (const auto& [index, line] : pinned) EXPECT_EQ(lines[index], line) << index;
}

}  // namespace

// SBML ids: COBRApy's rule, a character outside [A-Za-z0-9_] as __ its code
// point __, unless the name holds text COBRApy would read as a code; then
// its underscores are codes too. A byte that is no UTF-8 is U+FFFD.
TEST(SbmlWriter, IdsReadBackAsTheNames) {
  // "a___b" and "glc__D_e" keep their underscores, as nothing in them reads as a code, while
  // "a__45__b" and "x__0__" do hold such text, so each of their underscores becomes __95__; the
  // two names with bytes that are no UTF-8 give __65533__ for them.
  const std::pair<std::string, std::string> cases[] = {
      {"glc__D_e", "M_glc__D_e"},
      {"glc-D", "M_glc__45__D"},
      {"a.b(c)", "M_a__46__b__40__c__41__"},
      {"caf\u00e9", "M_caf__233__"},
      {"\xF0\x9F\x98\x80", "M___128512__"},
      {"a__45__b", "M_a__95____95__45__95____95__b"},
      {"x__0__", "M_x__95____95__0__95____95__"},
      {"__12345678901__", "M___95____95__12345678901__95____95__"},
      {"a___b", "M_a___b"},
      {"\xF5z", "M___65533__z"},
      {"\xC3", "M___65533__"},
  };
  for (const auto& [name, id] : cases) {
    // id_of is called on the class and puts the prefix M_ before the escaped name.
    EXPECT_EQ(rxnform::sbml_writer::id_of("M_", name), id) << name;
  }
}
