#include "network/sbml_model.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model_writer/mps_lines.hpp"

namespace rxnform {

namespace {

// The parameters every reaction's bounds refer to.
constexpr std::string_view kMinusInfinity = "minus_infinity";
constexpr std::string_view kZero = "zero";
constexpr std::string_view kPlusInfinity = "plus_infinity";

// The metabolite a name resolves to: the first slot of that abbreviation.
// Later slots of a repeated abbreviation are no species of their own, as no
// reaction or exchange can name them.
bool is_first_of_name(run_state<sbml_writer>& run, int slot) {
  const std::string_view name = run.metabolites.abbreviation(slot);
  return !name.empty() && run.metabolites.find(name) == slot;
}

// A bound the tables write as infinite, as free MPS does.
bool infinite_below(double bound) { return bound <= -kFreeBound; }
bool infinite_above(double bound) { return bound >= kFreeBound; }

std::string bound_id(std::string_view column, std::string_view which) {
  // "B_": no species or reaction id begins so.
  return sbml_writer::id_of("B_", column) + "_" + std::string(which);
}

}  // namespace

void write_sbml_model(run_state<sbml_writer>& run) {
  sbml_writer& out = run.model;
  const int metabolites = run.metabolites.count();
  int objective = -1;  // the first row
  for (int m = 0; m < metabolites && objective < 0; ++m) {
    if (!run.metabolites.abbreviation(m).empty()) objective = m;
  }

  // Species: every metabolite after the objective row, in table order.
  bool cytosol = false;
  bool extracellular = false;
  std::vector<int> species;
  for (int m = objective + 1; m < metabolites; ++m) {
    if (objective < 0 || !is_first_of_name(run, m)) continue;
    species.push_back(m);
    (out.extracellular(m) ? extracellular : cytosol) = true;
  }
  // Each species' id, made once: every reference writes it.
  std::vector<std::string> species_ids(static_cast<std::size_t>(metabolites));
  for (int m : species) {
    species_ids[static_cast<std::size_t>(m)] =
        sbml_writer::id_of("M_", run.metabolites.abbreviation(m));
  }
  out.begin_document(cytosol, extracellular);
  if (!species.empty()) {
    out.begin_list("listOfSpecies");
    for (int m : species) {
      const whole_metabolite_entry& entry = run.metabolites[m];
      out.species(run.metabolites.abbreviation(m), out.extracellular(m) ? 'e' : 'c',
                  out.formula_of(m), entry.charged, entry.charge);
    }
    out.end_list("listOfSpecies");
  }

  // The terms of each reaction name together, in the order read: a name
  // used twice is one reaction, as it is one column for an LP reader.
  const int reactions = run.reactions.count();
  std::vector<int> first_of_name(static_cast<std::size_t>(reactions), -1);
  std::vector<std::uint8_t> reversible(static_cast<std::size_t>(reactions), 0);
  for (int r = 0; r < reactions; ++r) {
    const std::string_view name = run.reactions[r].name;
    if (name.empty()) continue;
    const int first = run.reaction_names.find(name);
    first_of_name[static_cast<std::size_t>(r)] = first;
    if (run.reactions[r].reversible) reversible[static_cast<std::size_t>(first)] = 1;
  }
  const std::vector<sbml_writer::term_record>& terms = out.terms();
  std::vector<std::size_t> start(static_cast<std::size_t>(reactions) + 1, 0);
  for (const sbml_writer::term_record& t : terms) {
    ++start[static_cast<std::size_t>(first_of_name[static_cast<std::size_t>(t.reaction)]) + 1];
  }
  for (int r = 0; r < reactions; ++r) start[r + 1] += start[r];
  std::vector<std::size_t> grouped(terms.size());
  {
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < terms.size(); ++i) {
      const int first = first_of_name[static_cast<std::size_t>(terms[i].reaction)];
      grouped[next[static_cast<std::size_t>(first)]++] = i;
    }
  }

  // What becomes of an exchange line: written, or left out, with the reason
  // told once the model is written. A line without a column, of an unknown
  // row or of a repeated name was told as it was read (`told` null).
  struct exchange_fate {
    bool written;
    const message<name_field, line_field>* told;
  };
  const int exchanges = run.exchanges.count();
  auto fate_of = [&](int x) -> exchange_fate {
    const whole_exchange_entry& exchange = run.exchanges[x];
    const int row = out.exchange_row(x);
    if (exchange.column_name.empty() || row < 0) return {false, nullptr};
    // The objective row is no species.
    if (row == objective) return {false, &msg::kReactionWithoutSpecies};
    if (std::isnan(exchange.lower_bound) || std::isnan(exchange.upper_bound)) {
      return {false, &msg::kReactionNotANumber};
    }
    const double lower = infinite_below(exchange.lower_bound) ? -kFreeBound : exchange.lower_bound;
    const double upper = infinite_above(exchange.upper_bound) ? kFreeBound : exchange.upper_bound;
    if (lower > upper) return {false, &msg::kReactionBoundsCrossed};
    return {true, nullptr};
  };

  out.begin_list("listOfParameters");
  out.parameter(kMinusInfinity, -std::numeric_limits<double>::infinity());
  out.parameter(kZero, 0);
  out.parameter(kPlusInfinity, std::numeric_limits<double>::infinity());
  for (int x = 0; x < exchanges; ++x) {
    if (!fate_of(x).written) continue;
    const whole_exchange_entry& exchange = run.exchanges[x];
    if (!infinite_below(exchange.lower_bound)) {
      out.parameter(bound_id(exchange.column_name, "lower"), exchange.lower_bound);
    }
    if (!infinite_above(exchange.upper_bound)) {
      out.parameter(bound_id(exchange.column_name, "upper"), exchange.upper_bound);
    }
  }
  out.end_list("listOfParameters");

  // Each reaction's net coefficient per species, in the order first met.
  std::vector<int> mark(static_cast<std::size_t>(metabolites), -1);
  std::vector<double> net(static_cast<std::size_t>(metabolites), 0);
  std::vector<int> order;
  struct objective_term {
    std::string_view reaction;
    double coefficient;
  };
  std::vector<objective_term> objectives;
  bool any_reaction = false;
  auto begin_reactions = [&] {
    if (!any_reaction) out.begin_list("listOfReactions");
    any_reaction = true;
  };
  auto all_finite = [&](double objective_coefficient) {
    if (!std::isfinite(objective_coefficient)) return false;
    for (int m : order) {
      if (!std::isfinite(net[static_cast<std::size_t>(m)])) return false;
    }
    return true;
  };
  auto has_species = [&] {
    for (int m : order) {
      const double value = net[static_cast<std::size_t>(m)];
      if (value > 0 || value < 0) return true;
    }
    return false;
  };
  auto write_side = [&](bool products) {
    bool begun = false;
    for (int m : order) {
      const double value = net[static_cast<std::size_t>(m)];
      if (products ? !(value > 0) : !(value < 0)) continue;
      if (!begun) (products ? out.products(true) : out.reactants(true));
      begun = true;
      out.species_reference(species_ids[static_cast<std::size_t>(m)], products ? value : -value);
    }
    if (begun) (products ? out.products(false) : out.reactants(false));
  };

  for (int r = 0; r < reactions; ++r) {
    const auto first = static_cast<std::size_t>(r);
    if (first_of_name[first] != r || start[first] == start[first + 1]) continue;
    order.clear();
    double objective_coefficient = 0;
    bool in_objective = false;
    for (std::size_t k = start[first]; k < start[first + 1]; ++k) {
      const sbml_writer::term_record& t = terms[grouped[k]];
      if (t.metabolite == objective) {
        objective_coefficient += t.value;
        in_objective = true;
        continue;
      }
      const auto m = static_cast<std::size_t>(t.metabolite);
      if (mark[m] != r) {
        mark[m] = r;
        net[m] = t.value;
        order.push_back(t.metabolite);
      } else {
        net[m] += t.value;
      }
    }
    const std::string_view name = run.reactions[r].name;
    // Each slot is one line of its table.
    if (!all_finite(objective_coefficient)) {
      run.messages.say(msg::kReactionNotANumber, name, r + 1);
      continue;
    }
    if (!has_species()) {
      run.messages.say(msg::kReactionWithoutSpecies, name, r + 1);
      continue;
    }
    begin_reactions();
    const bool both_ways = reversible[first] != 0;
    out.begin_reaction(name, both_ways, both_ways ? kMinusInfinity : kZero, kPlusInfinity);
    write_side(false);
    write_side(true);
    out.end_reaction();
    if (in_objective) objectives.push_back({name, objective_coefficient});
  }

  for (int x = 0; x < exchanges; ++x) {
    const whole_exchange_entry& exchange = run.exchanges[x];
    const exchange_fate fate = fate_of(x);
    if (fate.told != nullptr) run.messages.say(*fate.told, exchange.column_name, x + 1);
    if (!fate.written) continue;
    const int row = out.exchange_row(x);
    const std::string lower = infinite_below(exchange.lower_bound)
                                  ? std::string(kMinusInfinity)
                                  : bound_id(exchange.column_name, "lower");
    const std::string upper = infinite_above(exchange.upper_bound)
                                  ? std::string(kPlusInfinity)
                                  : bound_id(exchange.column_name, "upper");
    begin_reactions();
    out.begin_reaction(exchange.column_name, exchange.lower_bound < 0, lower, upper);
    out.reactants(true);
    out.species_reference(species_ids[static_cast<std::size_t>(row)], 1);
    out.reactants(false);
    out.end_reaction();
  }
  if (any_reaction) out.end_list("listOfReactions");

  if (!objectives.empty()) {
    out.begin_objective();
    for (const objective_term& o : objectives) out.flux_objective(o.reaction, o.coefficient);
    out.end_objective();
  }
  out.end_document();
}

}  // namespace rxnform
