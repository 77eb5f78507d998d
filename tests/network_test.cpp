// The network readers' tricky rules: formulas, the name index, the balance
// report's numbers, and the tables at capacity.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "in_memory.hpp"
#include "io/byte_sink.hpp"
#include "io/console.hpp"
#include "network/balance.hpp"
#include "network/metabolites.hpp"
#include "network/settings.hpp"

namespace {

using counts = std::map<std::string, int>;

// console is the whole console text the parse must print, empty when it prints nothing.
struct formula_case {
  std::string formula;
  counts expected;
  std::string console;
};

// The counts of `formula` read with the thirteen elements, or with all.
counts parse(const std::string& formula, std::string& console_text, bool all = false) {
  rxnform::string_sink sink;
  rxnform::console console(sink);
  std::int32_t atoms[rxnform::kAllElementCount] = {};
  rxnform::parse_formula(all ? rxnform::kAllElements : rxnform::kThirteenElements, formula, 3,
                         atoms, console, [](int) {});
  console_text = sink.text();
  counts out;
  for (int e = 0; e < rxnform::kAllElementCount; ++e) {
    if (atoms[e] != 0) out[std::string(rxnform::kAllElementSymbols[e])] = atoms[e];
  }
  return out;
}

void expect_formulas(const std::vector<formula_case>& cases, bool all) {
  for (const formula_case& c : cases) {
    SCOPED_TRACE(c.formula);
    std::string console;
    EXPECT_EQ(parse(c.formula, console, all), c.expected);
    EXPECT_EQ(console, c.console);
  }
}

// With the thirteen elements, a symbol outside them is reported by its capital and passed over:
// "NaCl" keeps Na and reports C, and "Mg" reports M; a count saturates at 2147483647, the int32
// maximum; a repeated element is named by its capital and "...", even Co; the O of "(O)2" is
// unknown because ")" follows it, while in "c6h12-(O2)" a digit follows.
TEST(Formula, AtomCountsAndMessages) {
  const std::vector<formula_case> cases = {
      {"C6H11O9P", {{"C", 6}, {"H", 11}, {"O", 9}, {"P", 1}}, ""},
      {"C21H36N7O16P3S", {{"C", 21}, {"H", 36}, {"N", 7}, {"O", 16}, {"P", 3}, {"S", 1}}, ""},
      {"CoH", {{"Co", 1}, {"H", 1}}, ""},
      {"Fe2O3", {{"Fe", 2}, {"O", 3}}, ""},
      {"KXRNaSe2", {{"K", 1}, {"X", 1}, {"R", 1}, {"Na", 1}, {"Se", 2}}, ""},
      {"NaCl", {{"Na", 1}}, "Unknown atom C in line 3\n"},
      {"F2", {}, "Unknown atom F in line 3\n"},
      {"Mg", {}, "Unknown atom M in line 3\n"},
      {"H+", {}, "Unknown atom H in line 3\n"},
      {"C6H12O6C", {{"C", 6}, {"H", 12}, {"O", 6}}, "Repeated atom C... in line 3\n"},
      {"Co2Co", {{"Co", 2}}, "Repeated atom C... in line 3\n"},
      {"C0C2", {{"C", 2}}, ""},        // a count of 0 leaves room for the element again
      {"c6h12-(O2)", {{"O", 2}}, ""},  // lower case, digits and signs are passed over
      {"(O)2", {}, "Unknown atom O in line 3\n"},
      {"C99999999999", {{"C", 2147483647}}, ""},
      {"C2147483647H2147483648", {{"C", 2147483647}, {"H", 2147483647}}, ""},
      {"", {}, ""},
  };
  expect_formulas(cases, false);
}

// Every element and R and X: a capital and a small letter that make a
// symbol are that symbol, else the capital alone when it is one and the end,
// a digit or a capital follows.
TEST(Formula, AllElementsFromTheirSymbols) {
  // By that rule "HOs" is H and Os, "Cx2" and "Hx" are unknown because a small letter that makes
  // no symbol follows the capital, and in "OgUuo" the U is reported and nothing after it counts.
  const std::vector<formula_case> cases = {
      {"NaCl", {{"Na", 1}, {"Cl", 1}}, ""},
      {"C55H72MgN4O5", {{"C", 55}, {"H", 72}, {"Mg", 1}, {"N", 4}, {"O", 5}}, ""},
      {"CuZnHgW2MoXeRX",
       {{"Cu", 1}, {"Zn", 1}, {"Hg", 1}, {"W", 2}, {"Mo", 1}, {"Xe", 1}, {"R", 1}, {"X", 1}},
       ""},
      {"HOs", {{"H", 1}, {"Os", 1}}, ""},  // not H, O and an unknown s
      {"CoC", {{"Co", 1}, {"C", 1}}, ""},
      {"Cx2", {}, "Unknown atom C in line 3\n"},
      {"Hx", {}, "Unknown atom H in line 3\n"},
      {"J", {}, "Unknown atom J in line 3\n"},
      {"Qa", {}, "Unknown atom Q in line 3\n"},
      {"ClCl", {{"Cl", 1}}, "Repeated atom C... in line 3\n"},
      {"OgUuo", {{"Og", 1}}, "Unknown atom U in line 3\n"},
  };
  expect_formulas(cases, true);
  // The list: the thirteen in their order, then the others alphabetically.
  for (int e = 0; e < rxnform::kElementCount; ++e) {
    EXPECT_EQ(rxnform::kAllElementSymbols[e], rxnform::kElementSymbols[e]);
  }
  // Starts one past the thirteen, so every comparison falls among the others and the thirteen need
  // not be in alphabetical order.
  for (int e = rxnform::kElementCount + 1; e < rxnform::kAllElementCount; ++e) {
    EXPECT_LT(rxnform::kAllElementSymbols[e - 1], rxnform::kAllElementSymbols[e]);
  }
}

// 997 distinct names and three near duplicates fill the table to its fixed limit of 1000, and each
// name is indexed right after it is added; find is case-sensitive and gives the first of equal
// names: "dup" at 997, not 998.
TEST(MetaboliteTable, LookupFindsTheFirstEntryWithTheName) {
  rxnform::metabolite_table table;
  ASSERT_TRUE(table.allocate(rxnform::kFixedLimits.metabolites));
  auto add = [&](const char* name) {
    rxnform::store_field(table.add().abbreviation, name, rxnform::kFixedLimits.name);
    table.index(table.count() - 1);
  };
  for (int i = 0; i < 997; ++i) add(("m" + std::to_string(i)).c_str());
  add("dup");
  add("dup");
  add("Dup");
  ASSERT_TRUE(table.full());
  EXPECT_EQ(table.find("dup"), 997);
  EXPECT_EQ(table.find("Dup"), 999);
  EXPECT_EQ(table.find("m0"), 0);
  EXPECT_EQ(table.find("m996"), 996);
  EXPECT_EQ(table.find("m997"), -1);
  EXPECT_EQ(table.find("DUP"), -1);
  EXPECT_EQ(table.find(""), -1);
}

std::string balance_sum(double sum) {
  char text[rxnform::kBalanceSumChars];
  return std::string(text, rxnform::format_balance_sum(sum, text));
}

// Every sum matches printf's %.2f, ties such as 0.125, 2.675 and -0.005 included, except that a
// negative sum rounding to zero prints "0.00", not "-0.00"; -0.0051 rounds to -0.01 and keeps its
// sign, and -1e300 takes 305 characters: the sign, 301 digits and ".00".
TEST(BalanceReport, TwoDecimalsAsPrintfWithoutANegativeZero) {
  const double sums[] = {3, -1, 0.125, 0.375, 2.675, -0.005, 1e20, -1234.5678, 0.0049999};
  for (double s : sums) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", s);
    EXPECT_EQ(balance_sum(s), text) << s;
  }
  EXPECT_EQ(balance_sum(-0.003), "0.00");
  EXPECT_EQ(balance_sum(-0.004999), "0.00");
  EXPECT_EQ(balance_sum(-0.0051), "-0.01");
  EXPECT_EQ(balance_sum(-1e300).size(), 305u);
}

// Makes count lines, prefix0suffix, prefix1suffix and so on, each ended by a line feed.
std::string numbered(const std::string& prefix, int count, const std::string& suffix) {
  std::string text;
  for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + suffix + "\n";
  return text;
}

// extra 0 fills each fixed table exactly: 1000 metabolites, 2000 reactions and 500 exchange lines;
// extra 1 adds one line to each, which must be dropped with its "Too many" message and leave no
// trace in the model, neither a row m1000 nor a column R2000.
TEST(Capacity, TablesStopWhenFull) {
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    rxnform_test::conversion_result out = rxnform_test::convert_in_memory(
        numbered("m", 1000 + extra, " C1"), numbered("R", 2000 + extra, " m0 <==> m1"),
        numbered("EX_m", 500 + extra, "(e) [e] m <==> 0 1"));
    EXPECT_NE(out.console.find("Too many metabolites - remainder ignored\n"
                               "1000 metabolites accepted from file 'abbr.txt'\n"),
              std::string::npos);
    EXPECT_NE(out.console.find("Too many reactions - remainder ignored\n"
                               "2000 reactions accepted from file 'react.txt', "
                               "2000 have proper chemical balance\n"),
              std::string::npos);
    // The exchange reader stops at 500 slots, and tells of a line left out.
    EXPECT_NE(out.console.find("Unknown exchange metabolite 'm499e' in line 500\n" +
                               std::string(extra == 1 ? "Too many exchange reactions - remainder "
                                                        "ignored\n"
                                                      : "") +
                               "500 exchange reactions with bounds accepted from file "
                               "'exch.txt'\n2000 bound pairs added for reversible reactions\n"),
              std::string::npos);
    EXPECT_EQ(out.console.find("line 501"), std::string::npos);
    EXPECT_EQ(out.model.find(" E  m1000\r\n"), std::string::npos);
    // The last accepted reaction, R1999, still gets its reversible pair of bounds.
    EXPECT_NE(out.model.find(" LO BND       R1999           -1e+30\r\n"), std::string::npos);
    EXPECT_EQ(out.model.find("R2000"), std::string::npos);
    // 10 + 1000 rows + 4000 entries + 500 exchange entries + 1000 + 4000 bounds
    EXPECT_NE(out.console.find("Total 10510 lines"), std::string::npos);
  }
}

// Past 500 exchange lines the rest is left out, and said so only when a
// further non-blank line is there.
TEST(Capacity, ExchangeLinesLeftOutAreTold) {
  // Blank lines after the 500th, CR LF ones included, bring no message; any non-blank line does,
  // even an "x" with no final line feed.
  const std::string full = numbered("EX_m", 500, "(e) [e] m <==> 0 1");
  const struct {
    std::string exch;
    bool told;
  } cases[] = {
      {full, false},
      {full + "EX_late(e) [e] late <==> 0 1\n", true},
      {full + "\n\n\r\n\n", false},
      {full + "\n\nx", true},
  };
  for (const auto& c : cases) {
    // One metabolite and no reactions, so only the exchange table is under test.
    rxnform_test::conversion_result out = rxnform_test::convert_in_memory("m C1\n", "", c.exch);
    SCOPED_TRACE(c.exch.substr(full.size()));
    EXPECT_EQ(
        out.console.find("Too many exchange reactions - remainder ignored\n"
                         "500 exchange reactions with bounds accepted from file 'exch.txt'\n") !=
            std::string::npos,
        c.told);
    // A line past the limit is never read as an exchange, so its name never reaches the console.
    EXPECT_EQ(out.console.find("late"), std::string::npos);
  }
}

}  // namespace

namespace {

// The free format's tables grow with their files: 50,000 metabolites, the
// names told apart by their last characters, every line kept.
TEST(Capacity, FreeFormatTablesGrowWithTheirFiles) {
  // The metabolite table holds "obj" and 50000 named metabolites, hence 50001; each reaction turns
  // one carbon atom into obj, which has no formula, so none balances and the count is 0; the 600
  // exchange lines pass the fixed table's 500.
  const std::string prefix = "metabolite_of_a_long_name_";
  rxnform_test::conversion_result out = rxnform_test::convert_in_memory(
      "obj\n" + numbered(prefix, 50000, " C1 0"), numbered("R", 60000, " " + prefix + "0 <==> obj"),
      numbered("EX_" + prefix, 600, "(e) [e] " + prefix + " <==> 0 1"), true,
      rxnform::model_format::free_mps);
  EXPECT_EQ(out.console.find("Too many"), std::string::npos);
  EXPECT_NE(out.console.find("50001 metabolites accepted"), std::string::npos);
  EXPECT_NE(out.console.find("60000 reactions accepted from file 'react.txt', 0 have proper"),
            std::string::npos);
  EXPECT_NE(out.console.find("600 exchange reactions with bounds accepted"), std::string::npos);
  EXPECT_NE(out.console.find("Unknown exchange metabolite '" + prefix + "599e' in line 600\n"),
            std::string::npos);
  EXPECT_NE(out.model.find(" E  " + prefix + "49999\r\n"), std::string::npos);
  // In the free format a reversible reaction's bounds are one FR record, not a LO and UP pair.
  EXPECT_NE(out.model.find(" FR BND       R59999\r\n"), std::string::npos);
  // obj is the product in every reaction, so its coefficient is 1.
  EXPECT_NE(out.model.find("    R59999    obj                  1\r\n"), std::string::npos);
}

}  // namespace
