// The settings of a run: whether the balance is checked, the format of the
// model, and the limits of the tables and their lines. The fixed format's
// limits are those of the tables of fixed capacity and fixed-width names;
// the whole-name formats lift them.
#pragma once

#include <cstddef>
#include <limits>

#include "model_writer/names.hpp"

namespace rxnform {

struct table_limits {
  int metabolites;  // the tables' capacities
  int reactions;
  int exchanges;
  std::size_t name;           // the longest name a table keeps; longer ones are cut
  std::size_t long_formula;   // a formula of this many characters is reported
  std::size_t long_equation;  // an equation of this many characters is reported
  std::size_t line;           // the characters one read delivers; a longer line is split
};

inline constexpr table_limits kFixedLimits{.metabolites = 1000,
                                           .reactions = 2000,
                                           .exchanges = 500,
                                           .name = 8,
                                           .long_formula = 64,
                                           .long_equation = 1024,
                                           .line = 2047};

// The whole-name formats: tables that grow with their files, names up to
// kLongestName characters, no line split and nothing reported as too long.
inline constexpr table_limits kWholeNameLimits{
    .metabolites = std::numeric_limits<int>::max(),
    .reactions = std::numeric_limits<int>::max(),
    .exchanges = std::numeric_limits<int>::max(),
    .name = kLongestName,
    .long_formula = std::numeric_limits<std::size_t>::max(),
    .long_equation = std::numeric_limits<std::size_t>::max(),
    .line = std::numeric_limits<std::size_t>::max()};

// The formats a model can be written in.
enum class model_format { fixed_mps, free_mps, sbml };

struct run_settings {
  bool check_balance = true;  // off with the -c switch: no formulas, no sums
  model_format format = model_format::fixed_mps;
  table_limits limits = kFixedLimits;
};

// The settings of a run in `format`, with the limits of its tables.
constexpr run_settings settings_of(model_format format, bool check_balance) {
  return {.check_balance = check_balance,
          .format = format,
          .limits = format == model_format::fixed_mps ? kFixedLimits : kWholeNameLimits};
}

}  // namespace rxnform
