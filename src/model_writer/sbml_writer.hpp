// The model file as SBML Level 3 Version 1 with the FBC package, version 2,
// strict: what the tools of the field read (COBRApy, MEMOTE, the COBRA
// Toolbox). Unlike MPS it can't be streamed as the tables are read: a
// metabolite's compartment is known only once the last reaction and
// exchange are, and species are listed first. So the readers tell it what they
// read (formulas, terms, exchanges, by table slot), and at the end the
// network writes the document through it, one element at a time
// (network/sbml_model.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_sink.hpp"
#include "model_writer/number_format.hpp"
#include "model_writer/value_cache.hpp"

namespace rxnform {

class sbml_writer {
 public:
  // The tables keep whole names; the model is kept and written at the end.
  static constexpr bool kWholeNames = true;
  static constexpr bool kKeepsNetwork = true;

  bool allocate();
  void open(byte_sink& sink) { sink_ = &sink; }

  // The MPS records and section ends: the document is written at the end.
  void start() {}
  void row(std::string_view) {}
  void rows_done() {}
  void reactions_done() {}
  void exchanges_done() {}
  void exchange_bounds(std::string_view, double, double) {}
  void exchange_bounds_done() {}
  void reversible_bounds(std::string_view) {}

  // What the readers tell as they read, by table slot.
  // The formula of a metabolite, read without a message.
  void formula(int metabolite, std::string_view text);
  // One term of a reaction line; `extracellular` when its name was built
  // with an [e] prefix or modifier.
  void term(int reaction, int metabolite, double value, bool extracellular) {
    terms_.push_back({reaction, metabolite, value});
    if (extracellular) mark_extracellular(metabolite);
  }
  // The row of an accepted exchange line, or -1 when the metabolite table
  // does not have it.
  void exchange(int exchange, int metabolite);

  struct term_record {
    std::int32_t reaction;
    std::int32_t metabolite;
    double value;
  };
  const std::vector<term_record>& terms() const { return terms_; }
  std::string_view formula_of(int metabolite) const {
    return static_cast<std::size_t>(metabolite) < formulas_.size()
               ? formulas_[static_cast<std::size_t>(metabolite)]
               : std::string_view();
  }
  bool extracellular(int metabolite) const {
    return static_cast<std::size_t>(metabolite) < extracellular_.size() &&
           extracellular_[static_cast<std::size_t>(metabolite)] != 0;
  }
  // The row of an exchange line as told, or -1.
  int exchange_row(int exchange) const {
    return static_cast<std::size_t>(exchange) < exchange_rows_.size()
               ? exchange_rows_[static_cast<std::size_t>(exchange)]
               : -1;
  }
  void mark_extracellular(int metabolite);

  // The document, in its order. Names are written as ids (a prefix, and
  // every character outside [A-Za-z0-9_] as __ its code point __, as
  // COBRApy reads them back) and as escaped attribute text.
  void begin_document(bool cytosol, bool extracellular);
  void begin_list(std::string_view list);  // "listOfSpecies", ...
  void end_list(std::string_view list);
  void species(std::string_view name, char compartment, std::string_view formula, bool charged,
               std::int32_t charge);
  // A flux bound parameter; its id is `id` as given.
  void parameter(std::string_view id, double value);
  // A reaction whose id is `prefix` and the name, and its bounds' parameter
  // ids; then its reactants and products, then its end.
  void begin_reaction(std::string_view name, bool reversible, std::string_view lower,
                      std::string_view upper);
  void reactants(bool begin);  // begin or end the list
  void products(bool begin);
  // A reference to a species whose id (id_of "M_" and its name) is `id`.
  void species_reference(std::string_view id, double stoichiometry);
  void end_reaction();
  void begin_objective();
  void flux_objective(std::string_view reaction, double coefficient);
  void end_objective();
  void end_document();

  // The id of a name with its prefix ("M_", "R_"), as the document writes it.
  static std::string id_of(std::string_view prefix, std::string_view name);

  int lines_written() const { return lines_written_; }
  bool finish();
  void abandon();

 private:
  // Most texts fit the buffer as it is: one copy (bench/run.sh, --sbml).
  void put(std::string_view text) {
    if (text.size() > kBufferSize - used_) return put_across(text);
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void put_across(std::string_view text);
  void put_id(std::string_view prefix, std::string_view name);
  void put_text(std::string_view text);  // escaped for an attribute
  void put_number(double value);
  void end_line() {
    put("\n");
    ++lines_written_;
  }
  void flush();
  void close_reaction_tag();

  static constexpr std::size_t kBufferSize = std::size_t{256} * 1024;
  byte_sink* sink_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int lines_written_ = 0;
  bool reaction_open_ = false;               // a reaction's start tag waits for its '>' or "/>"
  value_cache<format_sbml_number> numbers_;  // stoichiometries, mostly 1, 2, 0.5

  std::vector<term_record> terms_;           // every term, in the order read
  std::vector<std::string> formulas_;        // by metabolite slot
  std::vector<std::uint8_t> extracellular_;  // by metabolite slot
  std::vector<std::int32_t> exchange_rows_;  // by exchange slot
};

}  // namespace rxnform
