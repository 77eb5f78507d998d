// The exchange table: one exchange reaction per line, its name, its reaction
// and two flux bounds. Each accepted line is a column of the model with a
// single -1 in the row of its extracellular metabolite.
#pragma once

#include <string_view>

#include "model_writer/names.hpp"
#include "network/fixed_table.hpp"

namespace rxnform {

template <typename Model>
struct run_state;

struct exchange_entry {
  char column_name[kNameField];  // 'X' and the metabolite part; empty for a rejected line
  double lower_bound;            // -1e30 until read
  double upper_bound;            // 1e30 until read
};

using exchange_table = fixed_table<exchange_entry>;

// The whole-name formats read the bounds as doubles.
struct whole_exchange_entry {
  std::string_view column_name;  // 'X' and the metabolite part; empty for a rejected line
  double lower_bound;            // -1e30 until read
  double upper_bound;            // 1e30 until read
};

// One non-blank line of the exchange file.
// An accepted line writes its column's entry at once; its bounds wait for the
// BOUNDS section.
template <typename Model>
void read_exchange_line(run_state<Model>& run, std::string_view line, int line_number);

// The bounds of the accepted exchange columns, then the summary.
template <typename Model>
void write_exchange_bounds(run_state<Model>& run, std::string_view file_name);

}  // namespace rxnform
