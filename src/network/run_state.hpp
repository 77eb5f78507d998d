// One conversion run: its settings, the three tables and their name indexes,
// the counts, the model being written and the console. The driver makes one
// per run and hands it to every reader; nothing of a run lives elsewhere.
#pragma once

#include <cstddef>

#include "io/console.hpp"
#include "network/exchanges.hpp"
#include "network/metabolites.hpp"
#include "network/name_index.hpp"
#include "network/reactions.hpp"
#include "network/settings.hpp"
#include "network/zeroed_array.hpp"

namespace rxnform {

// `Model` is the format the model is written in; it is a type, chosen once
// per run, so no entry pays for the choice.
template <typename Model>
struct run_state {
  run_state(const run_settings& chosen, byte_sink& console_sink)
      : settings(chosen), messages(console_sink) {}
  run_state(const run_state&) = delete;
  run_state& operator=(const run_state&) = delete;

  // Allocates the tables at the limits' capacities, zero-filled, and the
  // model's buffer; false if the memory could not be had.
  bool allocate() {
    const table_limits& limits = settings.limits;
    row_marks = allocate_zeroed<int>(static_cast<std::size_t>(limits.metabolites));
    return metabolites.allocate(limits.metabolites) && reactions.allocate(limits.reactions) &&
           exchanges.allocate(limits.exchanges) && reaction_names.allocate(limits.reactions) &&
           exchange_columns.allocate(limits.exchanges) && row_marks != nullptr && model.allocate();
  }

  const run_settings settings;  // the balance check, the format, the limits
  metabolite_table metabolites;
  reaction_table reactions;
  exchange_table exchanges;
  name_index reaction_names;    // to tell a column name used twice
  name_index exchange_columns;  // the accepted exchange columns
  // Per metabolite, the last reaction line that wrote an entry into its row:
  // a second entry from one line is a second coefficient in one cell.
  zeroed_array<int> row_marks;
  int balanced_reactions = 0;  // fully parsed reactions that passed the balance test
  Model model;                 // told each row, entry, bound and section's end
  console messages;
};

}  // namespace rxnform
