// The reaction table: one reaction per line, a name and an equation. Each
// reaction is a column of the model holding its signed coefficients.
#pragma once

#include <cstddef>
#include <string_view>

#include "model_writer/names.hpp"
#include "network/fixed_table.hpp"

namespace rxnform {

struct network;

struct reaction_entry {
  bool reversible;        // once a "<==>" arrow has been met
  char name[kNameField];  // the column name, at most 8 characters
};

// An equation of this many characters or more (the blanks after the name
// counted) is reported as too long; it is read whole all the same.
constexpr std::size_t kLongEquation = 1024;

using reaction_table = fixed_table<reaction_entry, 2000>;

// One non-blank line of the reaction file.
// Its entries go to the model as the equation is scanned.
void read_reaction_line(network& net, std::string_view line, int line_number);

// After the last line: the too-many message when the table is full, then the
// summary with the count of balanced reactions.
void finish_reactions(network& net, std::string_view file_name);

// The free bounds of every reversible reaction, then their summary.
void write_reversible_bounds(network& net);

}  // namespace rxnform
