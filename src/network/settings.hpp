// The settings of a run: whether the balance is checked, the format of the
// model, and the limits of the tables and their lines. The fixed format's
// limits are those of the tables of fixed capacity and fixed-width names.
#pragma once

#include <cstddef>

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

// The formats a model can be written in.
enum class model_format { fixed_mps };

struct run_settings {
  bool check_balance = true;  // off with the -c switch: no formulas, no sums
  model_format format = model_format::fixed_mps;
  table_limits limits = kFixedLimits;
};

}  // namespace rxnform
