#include "network/metabolites.hpp"

#include <array>
#include <limits>

#include "network/network.hpp"
#include "network/text.hpp"

namespace rxnform {

namespace {

constexpr int kUnknown = -1;

// How an upper-case letter starts a symbol: alone, it is `single` when the
// end of the field, a digit or the next upper-case letter follows; followed by
// `second`, it is the two-letter symbol `pair`. Anything else is unknown.
struct letter_rule {
  int single = kUnknown;
  char second = 0;
  int pair = kUnknown;
};

// The rules of the letters A to Z, made from the element table itself.
constexpr std::array<letter_rule, 26> make_letter_rules() {
  std::array<letter_rule, 26> rules{};
  for (int e = 0; e < kElementCount; ++e) {
    const std::string_view symbol = kElementSymbols[e];
    letter_rule& rule = rules[symbol[0] - 'A'];
    if (symbol.size() == 1) {
      rule.single = e;
    } else {
      rule.second = symbol[1];
      rule.pair = e;
    }
  }
  return rules;
}
constexpr std::array<letter_rule, 26> kLetterRules = make_letter_rules();

// Decides the symbol that starts with the upper-case letter at `pos`; sets
// `length` to the symbol's number of characters.
int element_at(std::string_view formula, std::size_t pos, std::size_t& length) {
  const char next = pos + 1 < formula.size() ? formula[pos + 1] : '\0';
  const letter_rule& rule = kLetterRules[formula[pos] - 'A'];
  length = 1;
  if (rule.second != 0 && next == rule.second) {
    length = 2;
    return rule.pair;
  }
  return next == '\0' || is_digit(next) || is_upper(next) ? rule.single : kUnknown;
}

}  // namespace

inline std::uint64_t metabolite_table::key_of(std::string_view name) {
  // Built from loads that stay inside the name. A short copy of a variable
  // length into a zeroed word is a library call, and its store then stalls
  // the load of the word on every lookup: with it, the benchmark's worst case
  // runs 339.0 M instructions instead of 311.8 M (callgrind), before counting
  // the stalls.
  const char* bytes = name.data();
  const std::size_t n = name.size();
  auto load4 = [](const char* p) {  // compiles to one load; the same on any byte order
    auto byte = [p](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  };
  if (n >= 4) {
    return load4(bytes) | (static_cast<std::uint64_t>(load4(bytes + n - 4)) << (8 * (n - 4)));
  }
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < n; ++i) {
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return key;
}

inline std::size_t metabolite_table::home_of(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kIndexBits));
}

void metabolite_table::index(int slot) {
  const std::string_view name = (*this)[slot].abbreviation;
  const std::uint64_t key = key_of(name);
  for (std::size_t i = home_of(key);; i = (i + 1) & (kIndexSize - 1)) {
    if (index_[i].slot == 0) {
      index_[i] = {key, static_cast<std::int16_t>(slot + 1)};
      return;
    }
    if (index_[i].key == key) return;  // the first entry keeps the name
  }
}

int metabolite_table::find(std::string_view name) const {
  if (name.empty() || name.size() >= sizeof(metabolite_entry::abbreviation)) return -1;
  const std::uint64_t key = key_of(name);
  for (std::size_t i = home_of(key);; i = (i + 1) & (kIndexSize - 1)) {
    if (index_[i].slot == 0) return -1;
    if (index_[i].key == key) return index_[i].slot - 1;
  }
}

void parse_formula(std::string_view formula, int line_number,
                   std::int32_t (&atom_counts)[kElementCount], console& messages) {
  std::size_t pos = 0;
  while (pos < formula.size()) {
    if (!is_upper(formula[pos])) {
      ++pos;
      continue;
    }
    std::size_t length = 0;
    int e = element_at(formula, pos, length);
    if (e == kUnknown) {
      messages.say(msg::kUnknownAtom, std::string_view(&formula[pos], 1), line_number);
      return;
    }
    if (atom_counts[e] != 0) {
      messages.say(msg::kRepeatedAtom, std::string_view(&formula[pos], 1), line_number);
      return;
    }
    pos += length;
    if (pos < formula.size() && is_digit(formula[pos])) {
      // A count too large for 32 bits saturates instead of overflowing.
      constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
      std::int32_t count = 0;
      for (; pos < formula.size() && is_digit(formula[pos]); ++pos) {
        int digit = formula[pos] - '0';
        count = count > (kMax - digit) / 10 ? kMax : count * 10 + digit;
      }
      atom_counts[e] = count;
    } else {
      atom_counts[e] = 1;
    }
  }
}

void read_metabolite_line(network& net, std::string_view line, int line_number) {
  metabolite_entry& entry = net.metabolites.add();
  std::size_t pos = 0;
  std::string_view abbreviation = next_field(line, pos);
  if (abbreviation.empty()) return;  // only white space: the slot stays empty, no row
  if (abbreviation.size() >= sizeof entry.abbreviation) {
    net.messages.say(msg::kAbbreviationTooLong, line_number);
  }
  std::string_view name = store_field(entry.abbreviation, abbreviation);

  if (net.check_balance) {
    std::string_view formula = next_field(line, pos);
    if (formula.size() >= sizeof entry.formula) {
      net.messages.say(msg::kFormulaTooLong, line_number);
    }
    store_field(entry.formula, formula);
    parse_formula(formula, line_number, entry.atom_counts, net.messages);  // the whole field
  }

  net.model.write_row(net.objective_written ? 'E' : 'N', name);
  net.objective_written = true;
  net.metabolites.index(net.metabolites.count() - 1);
}

void finish_metabolites(network& net, std::string_view file_name) {
  if (net.metabolites.full()) net.messages.say(msg::kTooManyMetabolites);
  net.messages.say(msg::kMetabolitesAccepted, net.metabolites.count(), file_name);
}

}  // namespace rxnform
