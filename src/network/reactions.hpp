// The reaction table: one reaction per line, a name and an equation. Each
// reaction is a column of the model holding its signed coefficients.
#pragma once

#include <cstddef>
#include <string_view>

#include "model_writer/names.hpp"
#include "network/fixed_table.hpp"

namespace rxnform {

template <typename Model>
struct run_state;

struct reaction_entry {
  bool reversible;        // once a "<==>" arrow has been met
  char name[kNameField];  // the column name, at most 8 characters
};

using reaction_table = fixed_table<reaction_entry>;

struct whole_reaction_entry {
  bool reversible;        // once a "<==>" arrow has been met
  std::string_view name;  // the column name, at most kLongestName characters
};

// One non-blank line of the reaction file. Its entries go to the model as
// the equation is scanned. An equation of the limits' long_equation
// characters or more (the blanks after the name counted) is reported as too
// long; it is read whole all the same.
template <typename Model>
void read_reaction_line(run_state<Model>& run, std::string_view line, int line_number);

// After the last line: the too-many message when the table is full, then the
// summary with the count of balanced reactions.
template <typename Model>
void finish_reactions(run_state<Model>& run, std::string_view file_name);

// The free bounds of every reversible reaction, then their summary.
template <typename Model>
void write_reversible_bounds(run_state<Model>& run);

}  // namespace rxnform
