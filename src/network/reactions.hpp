// The reaction table: one reaction per line, a name and an equation. Each
// reaction is a column of the model holding its signed coefficients.
#pragma once

#include <cstdint>
#include <string_view>

#include "network/fixed_table.hpp"

namespace rxnform {

struct network;

struct reaction_entry {
  std::int32_t reversible;  // 1 once a "<==>" arrow has been met
  char name[9];             // the column name, at most 8 characters
  char equation[1024];      // as read, at most 1023 characters; kept, not used further
};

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
