// The network as the three readers build it: the tables, the counts and the
// run setting they share, with the model writer and the console they write
// to. The driver owns one and hands it to every reader.
#pragma once

#include <array>

#include "io/console.hpp"
#include "model_writer/model_writer.hpp"
#include "network/exchanges.hpp"
#include "network/metabolites.hpp"
#include "network/name_index.hpp"
#include "network/reactions.hpp"

namespace rxnform {

struct network {
  network(model_writer& model, console& console_out) : writer(model), messages(console_out) {}

  // Allocates the three tables; false if the memory could not be had.
  bool allocate() { return metabolites.allocate() && reactions.allocate() && exchanges.allocate(); }

  bool check_balance = true;  // off with the -c switch: no formulas, no sums
  metabolite_table metabolites;
  reaction_table reactions;
  exchange_table exchanges;
  name_index<reaction_table::kCapacity> reaction_names;    // to tell a column name used twice
  name_index<exchange_table::kCapacity> exchange_columns;  // the accepted exchange columns
  // Per metabolite, the last reaction line that wrote an entry into its row:
  // a second entry from one line is a second coefficient in one cell.
  std::array<int, metabolite_table::kCapacity> row_marks{};
  int balanced_reactions = 0;  // fully parsed reactions that passed the balance test
  model_writer& writer;
  console& messages;
};

}  // namespace rxnform
