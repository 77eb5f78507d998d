// The element symbols a formula is read with, and the reading of a formula.
// The fixed format knows thirteen elements; whole-name formats know every
// element of the periodic table and the pseudo-elements R and X. The
// thirteen come first in both lists, in the order used everywhere an element
// list stands: counts, sums and the balance report; the others follow in
// alphabetical order.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "io/console.hpp"
#include "network/text.hpp"

namespace rxnform {

constexpr int kElementCount = 13;
constexpr int kAllElementCount = 120;

constexpr std::array<std::string_view, kAllElementCount> kAllElementSymbols = {
    "C",  "O",  "H",  "N",  "P",  "S",  "Co", "Fe", "K",  "X",  "R",  "Na", "Se", "Ac", "Ag",
    "Al", "Am", "Ar", "As", "At", "Au", "B",  "Ba", "Be", "Bh", "Bi", "Bk", "Br", "Ca", "Cd",
    "Ce", "Cf", "Cl", "Cm", "Cn", "Cr", "Cs", "Cu", "Db", "Ds", "Dy", "Er", "Es", "Eu", "F",
    "Fl", "Fm", "Fr", "Ga", "Gd", "Ge", "He", "Hf", "Hg", "Ho", "Hs", "I",  "In", "Ir", "Kr",
    "La", "Li", "Lr", "Lu", "Lv", "Mc", "Md", "Mg", "Mn", "Mo", "Mt", "Nb", "Nd", "Ne", "Nh",
    "Ni", "No", "Np", "Og", "Os", "Pa", "Pb", "Pd", "Pm", "Po", "Pr", "Pt", "Pu", "Ra", "Rb",
    "Re", "Rf", "Rg", "Rh", "Rn", "Ru", "Sb", "Sc", "Sg", "Si", "Sm", "Sn", "Sr", "Ta", "Tb",
    "Tc", "Te", "Th", "Ti", "Tl", "Tm", "Ts", "U",  "V",  "W",  "Xe", "Y",  "Yb", "Zn", "Zr"};

constexpr std::array<std::string_view, kElementCount> kElementSymbols = [] {
  std::array<std::string_view, kElementCount> thirteen{};
  for (int e = 0; e < kElementCount; ++e) thirteen[e] = kAllElementSymbols[e];
  return thirteen;
}();

namespace formula_detail {

constexpr std::int8_t kUnknown = -1;

// Which symbol an upper-case letter starts: alone, or with the lower-case
// letter after it. Made from a list of symbols.
struct symbol_rules {
  std::int8_t single[26];
  std::int8_t pair[26][26];
};

constexpr symbol_rules make_symbol_rules(int known) {
  symbol_rules rules{};
  for (auto& s : rules.single) s = kUnknown;
  for (auto& row : rules.pair)
    for (auto& p : row) p = kUnknown;
  for (int e = 0; e < known; ++e) {
    const std::string_view symbol = kAllElementSymbols[e];
    if (symbol.size() == 1) {
      rules.single[symbol[0] - 'A'] = static_cast<std::int8_t>(e);
    } else {
      rules.pair[symbol[0] - 'A'][symbol[1] - 'a'] = static_cast<std::int8_t>(e);
    }
  }
  return rules;
}

// The element whose symbol starts with the upper-case letter at `pos`, or
// kUnknown: the letter and the lower-case letter after it when they make a
// known symbol, else the letter alone when it is a known symbol followed by
// the end, a digit or an upper-case letter. Sets `length` to the symbol's
// number of characters.
inline int element_at(const symbol_rules& rules, std::string_view formula, std::size_t pos,
                      std::size_t& length) {
  const char next = pos + 1 < formula.size() ? formula[pos + 1] : '\0';
  const int letter = formula[pos] - 'A';
  length = 1;
  if (next >= 'a' && next <= 'z' && rules.pair[letter][next - 'a'] != kUnknown) {
    length = 2;
    return rules.pair[letter][next - 'a'];
  }
  return next == '\0' || is_digit(next) || is_upper(next) ? rules.single[letter] : kUnknown;
}

}  // namespace formula_detail

// The symbols of the fixed format, and those of the whole-name formats.
inline constexpr formula_detail::symbol_rules kThirteenElements =
    formula_detail::make_symbol_rules(kElementCount);
inline constexpr formula_detail::symbol_rules kAllElements =
    formula_detail::make_symbol_rules(kAllElementCount);

// Reads one formula field: each symbol and its count (1 when no digits
// follow; a count too large for 32 bits saturates). Characters that start
// no symbol are passed over. Stops at the first unknown symbol, or at one
// whose count `counts` already holds as not zero, keeping the counts already
// set, and says so on the console. `counts[e]` is each element's count;
// `found(e)` is called after each one is set. True when the formula was read
// to its end.
template <typename Found>
bool parse_formula(const formula_detail::symbol_rules& rules, std::string_view formula,
                   int line_number, std::int32_t* counts, console& messages, Found found) {
  std::size_t pos = 0;
  while (pos < formula.size()) {
    if (!is_upper(formula[pos])) {
      ++pos;
      continue;
    }
    std::size_t length = 0;
    const int e = formula_detail::element_at(rules, formula, pos, length);
    if (e == formula_detail::kUnknown) {
      messages.say(msg::kUnknownAtom, std::string_view(&formula[pos], 1), line_number);
      return false;
    }
    if (counts[e] != 0) {
      messages.say(msg::kRepeatedAtom, std::string_view(&formula[pos], 1), line_number);
      return false;
    }
    pos += length;
    const bool written = pos < formula.size() && is_digit(formula[pos]);
    counts[e] = written ? saturated_digits(formula, pos) : 1;
    found(e);
  }
  return true;
}

}  // namespace rxnform
