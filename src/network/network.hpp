// The network as the three readers build it: the tables, the counts and the
// run setting they share, with the model writer and the console they write
// to. The driver owns one and hands it to every reader.
#pragma once

#include "io/console.hpp"
#include "model_writer/model_writer.hpp"
#include "network/exchanges.hpp"
#include "network/metabolites.hpp"
#include "network/reactions.hpp"

namespace rxnform {

struct network {
  network(model_writer& writer, console& console_out) : model(writer), messages(console_out) {}

  // Allocates the three tables; false if the memory could not be had.
  bool allocate() { return metabolites.allocate() && reactions.allocate() && exchanges.allocate(); }

  bool check_balance = true;  // off with the -c switch: no formulas, no sums
  metabolite_table metabolites;
  reaction_table reactions;
  exchange_table exchanges;
  int balanced_reactions = 0;      // fully parsed reactions that passed the balance test
  bool objective_written = false;  // the first row record is the objective ('N') row
  model_writer& model;
  console& messages;
};

}  // namespace rxnform
