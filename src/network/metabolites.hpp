// The metabolite table: one metabolite per line, an abbreviation and an
// optional chemical formula. Each metabolite is a row of the model; the
// first row written is the objective row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/console.hpp"
#include "model_writer/names.hpp"
#include "network/fixed_table.hpp"
#include "network/name_index.hpp"

namespace rxnform {

template <typename Model>
struct run_state;

// The elements of the balance check, in the order used everywhere an element
// list stands: counts, sums, the balance report and the formula symbols.
constexpr int kElementCount = 13;
constexpr std::array<std::string_view, kElementCount> kElementSymbols = {
    "C", "O", "H", "N", "P", "S", "Co", "Fe", "K", "X", "R", "Na", "Se"};

struct metabolite_entry {
  char abbreviation[kNameField];            // the row name, at most 8 characters
  std::int32_t atom_counts[kElementCount];  // atoms of each element in one molecule
};

class metabolite_table : public fixed_table<metabolite_entry> {
 public:
  // The slots and their index; false if the memory could not be had.
  bool allocate(int capacity) {
    return fixed_table::allocate(capacity) && names_.allocate(capacity);
  }
  // Makes the entry in `slot` findable under its abbreviation, unless an
  // earlier entry already has that name: a lookup finds the first one.
  // False when an earlier entry has the name.
  bool index(int slot) { return names_.insert((*this)[slot].abbreviation, slot) == slot; }
  // The slot of the first entry whose abbreviation equals `name` exactly, or -1.
  int find(std::string_view name) const { return names_.find(name); }

 private:
  name_index names_;
};

// Sets the atom counts of one formula field. Stops at the first unknown or
// repeated symbol, keeping the counts already set, and says so on the console.
void parse_formula(std::string_view formula, int line_number,
                   std::int32_t (&atom_counts)[kElementCount], console& messages);

// One non-blank line of the metabolite file: its entry and its row. A
// formula of the limits' long_formula characters or more is reported as too
// long; its atoms are all counted all the same.
template <typename Model>
void read_metabolite_line(run_state<Model>& run, std::string_view line, int line_number);

// After the last line: the too-many message when the table is full, then the
// summary.
template <typename Model>
void finish_metabolites(run_state<Model>& run, std::string_view file_name);

}  // namespace rxnform
