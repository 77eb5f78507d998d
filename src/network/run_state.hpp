// One conversion run: its settings, the three tables and their name indexes,
// the counts, the model being written and the console. The driver makes one
// per run and hands it to every reader; nothing of a run lives elsewhere.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "io/console.hpp"
#include "network/exchanges.hpp"
#include "network/metabolites.hpp"
#include "network/name_index.hpp"
#include "network/reactions.hpp"
#include "network/settings.hpp"
#include "network/whole_names.hpp"
#include "network/zeroed_array.hpp"

namespace rxnform {

// The tables of a format: fixed capacities and names of at most 8
// characters, or tables that grow and keep whole names.
template <bool WholeNames>
struct tables_of {
  using metabolites = metabolite_table;
  using reactions = reaction_table;
  using exchanges = exchange_table;
  using names = name_index;
  using marks = zeroed_array<int>;
};
template <>
struct tables_of<true> {
  using metabolites = whole_metabolite_table;
  using reactions = growing_table<whole_reaction_entry>;
  using exchanges = growing_table<whole_exchange_entry>;
  using names = whole_name_index;
  using marks = std::vector<int>;
};

// `Model` is the format the model is written in; it is a type, chosen once
// per run, so no entry pays for the choice.
template <typename Model>
struct run_state {
  using tables = tables_of<Model::kWholeNames>;

  run_state(const run_settings& chosen, byte_sink& console_sink)
      : settings(chosen), messages(console_sink) {}
  run_state(const run_state&) = delete;
  run_state& operator=(const run_state&) = delete;

  // Allocates the tables at the limits' capacities, zero-filled, and the
  // model's buffer; false if the memory could not be had.
  bool allocate() {
    const table_limits& limits = settings.limits;
    if constexpr (!Model::kWholeNames) {
      row_marks = allocate_zeroed<int>(static_cast<std::size_t>(limits.metabolites));
      if (row_marks == nullptr) return false;
    }
    return metabolites.allocate(limits.metabolites) && reactions.allocate(limits.reactions) &&
           exchanges.allocate(limits.exchanges) && reaction_names.allocate(limits.reactions) &&
           exchange_columns.allocate(limits.exchanges) && model.allocate();
  }

  // Once the metabolite table is read: a row mark for each metabolite of a
  // table that grows.
  void metabolites_read() {
    if constexpr (Model::kWholeNames) {
      row_marks.assign(static_cast<std::size_t>(metabolites.count()), 0);
    }
  }

  // Keeps `text`, cut to the limits' name length, as the name in `field` of
  // a table's entry; returns the name as kept.
  template <std::size_t N>
  std::string_view keep_name(char (&field)[N], std::string_view text) {
    return store_field(field, text, settings.limits.name);
  }
  std::string_view keep_name(std::string_view& field, std::string_view text) {
    field = names.keep(text.substr(0, std::min(text.size(), settings.limits.name)));
    return field;
  }

  const run_settings settings;  // the balance check, the format, the limits
  name_store names;             // the whole names of the tables' entries
  typename tables::metabolites metabolites;
  typename tables::reactions reactions;
  typename tables::exchanges exchanges;
  typename tables::names reaction_names;    // to tell a column name used twice
  typename tables::names exchange_columns;  // the accepted exchange columns
  // Per metabolite, the last reaction line that wrote an entry into its row:
  // a second entry from one line is a second coefficient in one cell.
  typename tables::marks row_marks;
  int balanced_reactions = 0;  // fully parsed reactions that passed the balance test
  Model model;                 // told each row, entry, bound and section's end
  console messages;
};

}  // namespace rxnform
