// Deterministic networks at the tables' full capacity, for the benchmark.
#pragma once

#include <string>

namespace rxnform_bench {

struct network {
  std::string metabolites;
  std::string reactions;
  std::string exchanges;
};

// 1000 metabolites whose formulas hold all thirteen elements; 2000 reaction
// lines, each filled to 2047 characters with as many short-named terms as
// fit, the names spread over the whole table; 500 exchange lines.
network worst_case();

// 1000 metabolites with names of five to eight characters and full formulas;
// 2000 reaction lines filled to 2047 characters with terms drawn at random,
// each metabolite at most once a line, some with coefficients; 500 exchanges.
network distinct_terms();

// A network as modellers write them, at capacity: distinct metabolites within
// each reaction, coefficients such as (0.5) and (2), both arrows, compartment
// prefixes and modifiers.
network realistic();

// A genome-scale network of `scale` times Human-GEM's size: 8,400 metabolites
// with ids of 9 to 20 characters, formulas and charges; 13,000 reactions of
// about four terms; an exchange for every fifth metabolite. Only the free
// format reads it whole.
network genome_scale(int scale);

}  // namespace rxnform_bench
