#include "network/metabolites.hpp"

#include <array>
#include <limits>

#include "model_writer/model_writer.hpp"
#include "network/run_state.hpp"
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

namespace {

// Stores the line's abbreviation in its entry, cut to 8 characters, and
// makes it findable; says so when it is cut or already taken. Returns the
// name as stored.
template <typename Model>
std::string_view store_abbreviation(run_state<Model>& run, metabolite_entry& entry,
                                    std::string_view abbreviation, int line_number) {
  const std::size_t longest = run.settings.limits.name;
  if (abbreviation.size() > longest) run.messages.say(msg::kAbbreviationTooLong, line_number);
  const std::string_view name = store_field(entry.abbreviation, abbreviation, longest);
  // Two rows of one name: LP readers refuse the model or read another one.
  if (!run.metabolites.index(run.metabolites.count() - 1)) {
    run.messages.say(msg::kRepeatedAbbreviation, name, line_number);
  }
  return name;
}

}  // namespace

template <typename Model>
void read_metabolite_line(run_state<Model>& run, std::string_view line, int line_number) {
  metabolite_entry& entry = run.metabolites.add();
  std::size_t pos = 0;
  const std::string_view abbreviation = next_field(line, pos);
  if (abbreviation.empty()) return;  // only white space: the slot stays empty, no row
  const std::string_view name = store_abbreviation(run, entry, abbreviation, line_number);
  if (run.settings.check_balance) {
    const std::string_view formula = next_field(line, pos);
    if (formula.size() >= run.settings.limits.long_formula) {
      run.messages.say(msg::kFormulaTooLong, line_number);
    }
    parse_formula(formula, line_number, entry.atom_counts, run.messages);
  }
  run.model.row(name);
}

template <typename Model>
void finish_metabolites(run_state<Model>& run, std::string_view file_name) {
  if (run.metabolites.full()) run.messages.say(msg::kTooManyMetabolites);
  run.messages.say(msg::kMetabolitesAccepted, run.metabolites.count(), file_name);
}

// The formats a model is written in.
template void read_metabolite_line(run_state<model_writer>&, std::string_view, int);
template void finish_metabolites(run_state<model_writer>&, std::string_view);

}  // namespace rxnform
