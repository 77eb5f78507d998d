// The metabolite table: one metabolite per line, an abbreviation, an
// optional chemical formula and, in the whole-name formats, an optional
// charge. Each metabolite is a row of the model; the first row written is
// the objective row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "io/console.hpp"
#include "model_writer/names.hpp"
#include "network/elements.hpp"
#include "network/fixed_table.hpp"
#include "network/name_index.hpp"
#include "network/whole_names.hpp"

namespace rxnform {

template <typename Model>
struct run_state;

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
  // The field that keeps the abbreviation of the entry in `slot`.
  char (&abbreviation(int slot))[kNameField] { return (*this)[slot].abbreviation; }

  // Sets the atom counts of the entry in `slot` from its formula field, as
  // parse_formula reads it with the thirteen elements.
  bool read_formula(int slot, std::string_view formula, int line_number, console& messages) {
    return parse_formula(kThirteenElements, formula, line_number, (*this)[slot].atom_counts,
                         messages, [](int) {});
  }

 private:
  name_index names_;
};

// One element's atoms in a molecule.
struct atom_count {
  std::int32_t element;  // its place in kAllElementSymbols
  std::int32_t count;    // not 0
};

// What a reaction term reads of its metabolite, in one cache line: the
// thirteen elements of most formulas counted in place, as in the fixed
// format, so a term adds them as fast; other elements listed apart; the
// charge. A large network's terms each read one line at random, which then
// costs one miss (bench/run.sh, 10x Human-GEM). The abbreviation is kept
// apart.
struct alignas(64) whole_metabolite_entry {
  std::int32_t atom_counts[kElementCount];  // atoms of each of the thirteen elements
  std::int32_t charge;                      // when `charged`; saturated as atom counts are
  std::uint32_t first_other;  // its other elements: others()[first_other] on, `other_kinds` of them
  std::uint16_t other_kinds;
  bool charged;  // the table gives a charge
};
static_assert(sizeof(whole_metabolite_entry) == 64);

// The metabolite table of the whole-name formats: any number of lines, whole
// names, every element, and charges.
class whole_metabolite_table : public growing_table<whole_metabolite_entry> {
 public:
  bool allocate(int) { return true; }
  whole_metabolite_entry& add() {
    abbreviations_.add();
    return growing_table::add();
  }
  bool index(int slot) { return names_.insert(abbreviations_[slot], slot) == slot; }
  int find(std::string_view name) const { return names_.find(name); }
  // The abbreviation of the entry in `slot`, at most kLongestName characters.
  std::string_view& abbreviation(int slot) { return abbreviations_[slot]; }

  // Sets the atoms of the entry in `slot` from its formula field, as
  // parse_formula reads it with every element; true when it was read whole.
  bool read_formula(int slot, std::string_view formula, int line_number, console& messages);

  const std::vector<atom_count>& others() const { return others_; }

 private:
  growing_table<std::string_view> abbreviations_;
  whole_name_index names_;
  std::vector<atom_count> others_;  // the elements beyond the thirteen, each entry's together
};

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
