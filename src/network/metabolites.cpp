#include "network/metabolites.hpp"

#include "model_writer/free_mps_writer.hpp"
#include "model_writer/model_writer.hpp"
#include "model_writer/sbml_writer.hpp"
#include "network/run_state.hpp"
#include "network/text.hpp"

namespace rxnform {

bool whole_metabolite_table::read_formula(int slot, std::string_view formula, int line_number,
                                          console& messages) {
  std::int32_t counts[kAllElementCount] = {};
  whole_metabolite_entry& entry = (*this)[slot];
  entry.first_other = static_cast<std::uint32_t>(others_.size());
  const bool whole =
      parse_formula(kAllElements, formula, line_number, counts, messages, [&](int e) {
        const std::int32_t count = counts[e];  // e is an element of the list
        if (e < kElementCount) {
          entry.atom_counts[e] = count;
        } else if (count != 0) {
          others_.push_back({e, count});
        }
      });
  entry.other_kinds = static_cast<std::uint16_t>(others_.size() - entry.first_other);
  return whole;
}

namespace {

// A whole number: an optional sign and digits, nothing else.
bool is_whole_number(std::string_view field) {
  const std::size_t digits = !field.empty() && (field[0] == '+' || field[0] == '-') ? 1 : 0;
  if (field.size() == digits) return false;
  for (std::size_t i = digits; i < field.size(); ++i) {
    if (!is_digit(field[i])) return false;
  }
  return true;
}

// The value of a whole number, saturated to 32 bits as an atom count is.
std::int32_t whole_number_value(std::string_view field) {
  const bool negative = field[0] == '-';
  std::size_t pos = field[0] == '+' || negative ? 1 : 0;
  const std::int32_t value = saturated_digits(field, pos);
  return negative ? -value : value;
}

// A formula of symbols and counts only (C6H12O6), as SBML's chemical
// formulas are: the reading passes over anything else ("h2o", "-1", "(O)2"),
// which SBML would not take.
bool is_plain_formula(std::string_view formula) {
  if (formula.empty()) return false;
  for (std::size_t pos = 0; pos < formula.size();) {
    if (!is_upper(formula[pos++])) return false;
    while (pos < formula.size() && formula[pos] >= 'a' && formula[pos] <= 'z') ++pos;
    while (pos < formula.size() && is_digit(formula[pos])) ++pos;
  }
  return true;
}

// Stores the line's abbreviation in its entry, cut to the limits' name
// length, and makes it findable; says so when it is cut or already taken.
// Returns the name as stored.
template <typename Model>
std::string_view store_abbreviation(run_state<Model>& run, int slot, std::string_view abbreviation,
                                    int line_number) {
  if (abbreviation.size() > run.settings.limits.name) {
    run.messages.say(msg::kAbbreviationTooLong, line_number);
  }
  const std::string_view name = run.keep_name(run.metabolites.abbreviation(slot), abbreviation);
  // Two rows of one name: LP readers refuse the model or read another one.
  if (!run.metabolites.index(slot)) run.messages.say(msg::kRepeatedAbbreviation, name, line_number);
  return name;
}

}  // namespace

template <typename Model>
void read_metabolite_line(run_state<Model>& run, std::string_view line, int line_number) {
  run.metabolites.add();
  const int slot = run.metabolites.count() - 1;
  std::size_t pos = 0;
  const std::string_view abbreviation = next_field(line, pos);
  if (abbreviation.empty()) return;  // only white space: the slot stays empty, no row
  const std::string_view name = store_abbreviation(run, slot, abbreviation, line_number);
  const std::string_view formula = next_field(line, pos);
  if (run.settings.check_balance) {
    if (formula.size() >= run.settings.limits.long_formula) {
      run.messages.say(msg::kFormulaTooLong, line_number);
    }
    const bool whole = run.metabolites.read_formula(slot, formula, line_number, run.messages);
    if constexpr (Model::kKeepsNetwork) {
      if (whole && is_plain_formula(formula)) run.model.formula(slot, formula);
    }
  }
  if constexpr (Model::kWholeNames) {
    std::string_view charge = next_field(line, pos);
    // An empty formula cell of a tab-separated export leaves the charge in
    // the formula's place, where a whole number has no atoms anyway.
    if (charge.empty() && is_whole_number(formula)) charge = formula;
    if (is_whole_number(charge)) {
      auto& entry = run.metabolites[slot];
      entry.charge = whole_number_value(charge);
      entry.charged = true;
    }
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
template void read_metabolite_line(run_state<free_mps_writer>&, std::string_view, int);
template void finish_metabolites(run_state<free_mps_writer>&, std::string_view);
template void read_metabolite_line(run_state<sbml_writer>&, std::string_view, int);
template void finish_metabolites(run_state<sbml_writer>&, std::string_view);

}  // namespace rxnform
