// The SBML document of a run, written once the three tables are read: the
// species from the metabolite table, the reactions from the terms as read,
// the exchange reactions and the objective.
#pragma once

#include "model_writer/sbml_writer.hpp"
#include "network/run_state.hpp"

namespace rxnform {

void write_sbml_model(run_state<sbml_writer>& run);

}  // namespace rxnform
