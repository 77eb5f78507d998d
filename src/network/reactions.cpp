#include "network/reactions.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "model_writer/free_mps_writer.hpp"
#include "model_writer/model_writer.hpp"
#include "model_writer/sbml_writer.hpp"
#include "network/balance.hpp"
#include "network/number_reader.hpp"
#include "network/run_state.hpp"
#include "network/text.hpp"

namespace rxnform {

namespace {

enum class parse_result { complete, abandoned };

// The compartment of a "[c]" or "[e]" at `pos`: 'c', 'e', or 0 for anything
// else.
char compartment_at(std::string_view equation, std::size_t pos) {
  const std::string_view rest = equation.substr(pos);
  if (rest.starts_with("[c]")) return 'c';
  if (rest.starts_with("[e]")) return 'e';
  return 0;
}

// The first ' ' or '[' at or after `pos`, or the end: where a term's name
// ends. Eight bytes at a time while eight are left, since most names end
// within one word (bench/run.sh, the distinct-terms input).
std::size_t name_end(std::string_view text, std::size_t pos) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (pos + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + pos, sizeof word);
      const std::uint64_t blanks = word ^ (kOnes * ' ');
      const std::uint64_t brackets = word ^ (kOnes * '[');
      // A byte of 0 sets its high bit here; the lowest one set is exact.
      const std::uint64_t found =
          ((blanks - kOnes) & ~blanks & kHighBits) | ((brackets - kOnes) & ~brackets & kHighBits);
      if (found != 0) return pos + static_cast<std::size_t>(std::countr_zero(found) / 8);
      pos += 8;
    }
  }
  while (pos < text.size() && text[pos] != ' ' && text[pos] != '[') ++pos;
  return pos;
}

// The coefficient at the '(' at `pos` when it is plain digits with at most
// one decimal point, at most kExactDecimalDigits of them, and the ')' right
// after: its value
// and `pos` past the ')', as the full reading would give them with no
// message. False, touching nothing, for anything else.
bool read_plain_coefficient(std::string_view equation, std::size_t& pos, double& coefficient) {
  std::size_t at = pos + 1;
  std::uint64_t digits = 0;
  std::size_t count = 0;
  bool point = false;
  std::size_t decimals = 0;  // digits after the point
  for (; at < equation.size(); ++at) {
    const char c = equation[at];
    if (is_digit(c)) {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (at == equation.size() || equation[at] != ')' || count == 0 || count > kExactDecimalDigits) {
    return false;
  }
  coefficient = exact_decimal(digits, decimals);  // as the number reader's short path
  pos = at + 1;
  return true;
}

// Scans the equation term by term, writing one entry per metabolite term.
// One loop reads the arrows and every term: it runs once per term of the
// network, and kept whole it runs faster (bench/run.sh).
template <typename Model, typename Reaction, typename Sums>
parse_result parse_equation(run_state<Model>& run, Reaction& reaction, std::string_view equation,
                            int line_number, Sums& sums) {
  console& messages = run.messages;
  // The longest term name built (a name and an appended "e"); anything
  // longer can match no abbreviation.
  const std::size_t longest_term = run.settings.limits.name + 1;
  const std::string_view column = reaction.name;
  bool repeat_told = false;  // one message per line for a metabolite written twice
  std::size_t pos = skip_space(equation, 0);

  char compartment = 0;  // from a [c] or [e] prefix
  if (pos < equation.size() && equation[pos] == '[') {
    compartment = compartment_at(equation, pos);
    if (compartment == 0) {
      messages.say(msg::kInvalidCompartment, line_number);
      return parse_result::abandoned;
    }
    pos += 3;
  }

  double side_sign = -1.0;  // substrates until the first arrow
  while (pos < equation.size()) {
    const char c = equation[pos];
    if (is_space(c) || c == '+') {
      ++pos;
      continue;
    }
    if (c == '-' && equation.substr(pos).starts_with("-->")) {
      side_sign = 1.0;
      pos += 3;
      continue;
    }
    if (c == '<' && equation.substr(pos).starts_with("<==>")) {
      side_sign = 1.0;
      reaction.reversible = true;
      pos += 4;
      continue;
    }

    double coefficient = 1.0;
    if (c == '(' && read_plain_coefficient(equation, pos, coefficient)) {
      pos = skip_space(equation, pos);
    } else if (c == '(') {
      coefficient = 0;  // stays 0 when no number follows
      const std::size_t used = read_number(equation.substr(pos + 1), coefficient);
      const std::size_t close = equation.find(')', pos + 1);
      if (close == std::string_view::npos) {
        messages.say(msg::kNoClosingParenthesis, line_number);
        return parse_result::abandoned;
      }
      // A decimal comma, a fraction or a word reads as another number, or
      // none: the term is written with it, and the user is told.
      const std::string_view inside = equation.substr(pos + 1, close - pos - 1);
      if (used == 0 || skip_space(inside, used) != inside.size()) {
        messages.say(msg::kInvalidCoefficient, inside, line_number);
      }
      pos = skip_space(equation, close + 1);
    }

    // The name runs to a space, a '[' or the end of the line: a tab, '+' or
    // ')' belongs to it.
    const std::size_t start = pos;
    pos = name_end(equation, pos);
    const std::string_view text = equation.substr(start, pos - start);
    bool extracellular = compartment == 'e';
    if (pos < equation.size() && equation[pos] == '[') {
      const char modifier = compartment_at(equation, pos);
      if (modifier == 0) {
        // The name is then empty, so its own check fails as well.
        messages.say(msg::kInvalidModifier, line_number);
        messages.say(msg::kNoName, line_number);
        return parse_result::abandoned;
      }
      extracellular = modifier == 'e';
      pos += 3;
    } else if (pos < equation.size()) {
      ++pos;  // past the space
    }

    // The name as built is tested, not the text: a bare "[e]" builds "e".
    const std::size_t length = text.size() + (extracellular ? 1 : 0);
    if (length == 0 || length > longest_term) {
      messages.say(msg::kNoName, line_number);
      return parse_result::abandoned;
    }
    // The name as built: the text itself, or a copy with the "e" appended.
    char built[kLongestName + 2];
    std::string_view name = text;
    if (extracellular) {
      for (std::size_t i = 0; i < text.size(); ++i) built[i] = text[i];
      built[text.size()] = 'e';
      name = std::string_view(built, length);
    }

    const int slot = run.metabolites.find(name);
    if (slot < 0) {
      messages.say(msg::kUnknownName, name, line_number);
      return parse_result::abandoned;
    }
    const double value = side_sign * coefficient;
    if (run.settings.check_balance) sums.add_term(run.metabolites, slot, value);
    if constexpr (Model::kKeepsNetwork) {
      run.model.term(run.reactions.count() - 1, slot, value, extracellular);
    } else {
      run.model.entry(column, name, value);
    }
    if (run.row_marks[slot] != line_number) {
      run.row_marks[slot] = line_number;
    } else if (!repeat_told) {
      messages.say(msg::kRepeatedMetabolite, name, line_number);
      repeat_told = true;
    }
  }
  return parse_result::complete;
}

}  // namespace

template <typename Model>
void read_reaction_line(run_state<Model>& run, std::string_view line, int line_number) {
  const table_limits& limits = run.settings.limits;
  auto& reaction = run.reactions.add();
  std::size_t pos = 0;
  std::string_view name = next_field(line, pos);
  if (name.empty()) return;  // only white space: the slot stays empty
  if (name.size() > limits.name) run.messages.say(msg::kReactionNameTooLong, line_number);
  const std::string_view stored_name = run.keep_name(reaction.name, name);
  // Two columns of one name: every LP reader takes them as one reaction.
  const int slot = run.reactions.count() - 1;
  if (run.reaction_names.insert(stored_name, slot) != slot) {
    run.messages.say(msg::kRepeatedReactionName, stored_name, line_number);
  }

  // The equation is the rest of the line after the name's field, wherever
  // that field starts.
  const std::string_view equation = line.substr(pos);
  if (equation.size() >= limits.long_equation) run.messages.say(msg::kReactionTooLong, line_number);
  if (skip_space(equation, 0) == equation.size()) return;  // no equation: not tested, not counted

  std::conditional_t<Model::kWholeNames, whole_element_sums, element_sums> sums;
  if (parse_equation(run, reaction, equation, line_number, sums) == parse_result::abandoned) return;
  if (!run.settings.check_balance || sums.test(line_number, run.messages)) {
    ++run.balanced_reactions;
  }
}

template <typename Model>
void finish_reactions(run_state<Model>& run, std::string_view file_name) {
  if (run.reactions.full()) run.messages.say(msg::kTooManyReactions);
  if (run.settings.check_balance) {
    run.messages.say(msg::kReactionsAcceptedBalanced, run.reactions.count(), file_name,
                     run.balanced_reactions);
  } else {
    run.messages.say(msg::kReactionsAccepted, run.reactions.count(), file_name);
  }
}

template <typename Model>
void write_reversible_bounds(run_state<Model>& run) {
  int pairs = 0;
  for (int slot = 0; slot < run.reactions.count(); ++slot) {
    const auto& reaction = run.reactions[slot];
    if (!reaction.reversible) continue;
    run.model.reversible_bounds(reaction.name);
    ++pairs;
  }
  run.messages.say(msg::kBoundPairsAdded, pairs);
}

// The formats a model is written in.
template void read_reaction_line(run_state<model_writer>&, std::string_view, int);
template void finish_reactions(run_state<model_writer>&, std::string_view);
template void write_reversible_bounds(run_state<model_writer>&);
template void read_reaction_line(run_state<free_mps_writer>&, std::string_view, int);
template void finish_reactions(run_state<free_mps_writer>&, std::string_view);
template void write_reversible_bounds(run_state<free_mps_writer>&);
template void read_reaction_line(run_state<sbml_writer>&, std::string_view, int);
template void finish_reactions(run_state<sbml_writer>&, std::string_view);
template void write_reversible_bounds(run_state<sbml_writer>&);

}  // namespace rxnform
