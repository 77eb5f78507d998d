#include "network/exchanges.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "model_writer/free_mps_writer.hpp"
#include "model_writer/model_writer.hpp"
#include "model_writer/sbml_writer.hpp"
#include "network/number_reader.hpp"
#include "network/run_state.hpp"
#include "network/text.hpp"

namespace rxnform {

namespace {

// Checks the reaction text of an accepted line: "[e]", the metabolite named
// again, the "<==>" symbol. Every problem is a warning: the line is written
// all the same. Returns the text after the symbol's '>', where the bounds
// stand, or nothing when there is no '>' or no text at all.
std::optional<std::string_view> check_reaction_text(std::string_view column, std::string_view text,
                                                    int line_number, console& messages) {
  const std::size_t start = skip_space(text, 0);
  if (start == text.size()) return std::nullopt;  // no reaction text: no checks

  if (!text.substr(start).starts_with("[e]")) {
    messages.say(msg::kNoExchangeCompartment, line_number);
  }
  std::size_t pos = std::min(start + 3, text.size());
  const std::string_view metabolite = next_field(text, pos);
  if (metabolite != column.substr(1)) {
    messages.say(msg::kInconsistentExchangeNames, line_number);
  }

  const std::size_t symbol_end = text.find('>', pos);
  if (symbol_end == std::string_view::npos) {
    messages.say(msg::kNoExchangeSymbol, line_number);
    return std::nullopt;
  }
  if (symbol_end < 3 || text.substr(symbol_end - 3, 4) != "<==>") {
    messages.say(msg::kInvalidExchangeSymbol, line_number);
  }
  return text.substr(symbol_end + 1);
}

// Reads the two bounds as values of type `Value` (single precision in the
// fixed format, widened when stored); a bound that can't be read keeps its
// free value, with a warning.
template <typename Value, typename Exchange>
void read_bounds(Exchange& exchange, std::string_view bounds, int line_number, console& messages) {
  Value lower = 0;
  Value upper = 0;
  int read = 0;
  // A bound that runs on into text ("1,000", "-2,5", "10abc") was cut
  // short where the number stopped: told as a bound that could not be read.
  bool cut_short = false;
  const auto runs_on = [](std::string_view rest) { return !rest.empty() && !is_space(rest[0]); };
  if (const std::size_t used = read_number(bounds, lower)) {
    ++read;
    const std::string_view after_lower = bounds.substr(used);
    cut_short = runs_on(after_lower);
    if (const std::size_t upper_used = read_number(after_lower, upper)) {
      ++read;
      cut_short = cut_short || runs_on(after_lower.substr(upper_used));
    }
  }
  if (read < 2 || cut_short) messages.say(msg::kInvalidExchangeBounds, line_number);
  if (read >= 1) exchange.lower_bound = lower;
  if (read >= 2) exchange.upper_bound = upper;
}

}  // namespace

template <typename Model>
void read_exchange_line(run_state<Model>& run, std::string_view line, int line_number) {
  auto& exchange = run.exchanges.add();
  if (!line.starts_with("EX_")) {
    run.messages.say(msg::kInvalidExchangeName, line_number);
    return;
  }
  std::size_t pos = 2;  // the field starts with the '_' of "EX_"
  const std::string_view field = next_field(line, pos);
  const std::size_t paren = field.find('(');
  if (paren == std::string_view::npos) {
    run.messages.say(msg::kInvalidExchangeName, line_number);
    return;
  }
  const std::string_view name = field.substr(0, paren);  // '_' and the metabolite part
  const std::size_t longest = run.settings.limits.name;
  if (name.size() > longest) run.messages.say(msg::kExchangeNameTooLong, line_number);
  // The column: 'X' in place of the '_'.
  char built[kLongestName];
  const std::size_t length = std::min({name.size(), longest, sizeof built});
  std::copy_n(name.begin(), length, built);
  built[0] = 'X';
  const std::string_view column =
      run.keep_name(exchange.column_name, std::string_view(built, length));
  exchange.lower_bound = -kFreeBound;
  exchange.upper_bound = kFreeBound;
  // A column of a name already used: LP readers refuse the model.
  const int slot = run.exchanges.count() - 1;
  const bool repeated =
      run.exchange_columns.insert(column, slot) != slot || run.reaction_names.find(column) >= 0;
  if (repeated) {
    // SBML can't hold a second reaction of one id.
    run.messages.say(
        Model::kKeepsNetwork ? msg::kRepeatedExchangeNameLeftOut : msg::kRepeatedExchangeName,
        column, line_number);
  }

  // The reaction text follows the three characters of the suffix, as in "(e)",
  // but never starts beyond the end of the line.
  const std::size_t text_start = std::min(2 + paren + 3, line.size());
  const std::optional<std::string_view> bounds =
      check_reaction_text(column, line.substr(text_start), line_number, run.messages);
  if (bounds) {
    using value = std::conditional_t<Model::kWholeNames, double, float>;
    read_bounds<value>(exchange, *bounds, line_number, run.messages);
  }

  char row_text[kLongestName];  // the metabolite part and "e"
  std::copy(column.begin() + 1, column.end(), row_text);
  row_text[column.size() - 1] = 'e';
  const std::string_view row(row_text, column.size());
  const int row_slot = run.metabolites.find(row);
  if constexpr (Model::kKeepsNetwork) {
    // SBML has no species for the row: the exchange is left out.
    run.model.exchange(slot, repeated || row_slot < 0 ? -1 : row_slot);
    if (row_slot < 0) run.messages.say(msg::kUnknownExchangeMetaboliteLeftOut, row, line_number);
  } else {
    run.model.entry(column, row, -1);
    // An entry in a row that ROWS lacks: one LP reader drops it without a word.
    if (row_slot < 0) run.messages.say(msg::kUnknownExchangeMetabolite, row, line_number);
  }
}

template <typename Model>
void write_exchange_bounds(run_state<Model>& run, std::string_view file_name) {
  int accepted = 0;
  for (int slot = 0; slot < run.exchanges.count(); ++slot) {
    const auto& exchange = run.exchanges[slot];
    const std::string_view column = exchange.column_name;
    if (column.empty()) continue;  // rejected line: it has no column
    run.model.exchange_bounds(column, exchange.lower_bound, exchange.upper_bound);
    ++accepted;
  }
  run.messages.say(msg::kExchangesAccepted, accepted, file_name);
}

// The formats a model is written in.
template void read_exchange_line(run_state<model_writer>&, std::string_view, int);
template void write_exchange_bounds(run_state<model_writer>&, std::string_view);
template void read_exchange_line(run_state<free_mps_writer>&, std::string_view, int);
template void write_exchange_bounds(run_state<free_mps_writer>&, std::string_view);
template void read_exchange_line(run_state<sbml_writer>&, std::string_view, int);
template void write_exchange_bounds(run_state<sbml_writer>&, std::string_view);

}  // namespace rxnform
