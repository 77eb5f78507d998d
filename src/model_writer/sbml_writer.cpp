#include "model_writer/sbml_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace rxnform {

namespace {

bool is_id_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The code point of the UTF-8 sequence at `pos`, and its length in `length`.
// A byte that starts no valid sequence stands for U+FFFD, one byte long:
// the document is UTF-8, whatever bytes a table held.
unsigned code_point_at(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned first = byte(pos);
  length = 1;
  if (first < 0x80) return first;
  std::size_t count = 0;  // 0x80 to 0xC1 and 0xF5 on start no sequence
  if (first >= 0xC2 && first <= 0xDF) count = 2;
  if (first >= 0xE0 && first <= 0xEF) count = 3;
  if (first >= 0xF0 && first <= 0xF4) count = 4;
  if (count == 0 || pos + count > text.size()) return 0xFFFD;
  unsigned code = first & (0x7F >> count);
  for (std::size_t i = 1; i < count; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0xFFFD;
    code = code << 6 | (byte(pos + i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no text.
  const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[count] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0xFFFD;
  length = count;
  return code;
}

// Whether XML 1.0 allows the code point in a document.
bool is_xml_character(unsigned code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

// COBRApy's reading of an id: each "__" digits "__" is the character of that
// code, left to right.
std::string cobrapy_reading(std::string_view id) {
  std::string out;
  std::size_t pos = 0;
  while (pos < id.size()) {
    if (id.substr(pos).starts_with("__")) {
      std::size_t end = pos + 2;
      while (end < id.size() && id[end] >= '0' && id[end] <= '9') ++end;
      if (end > pos + 2 && id.substr(end).starts_with("__")) {
        // A code, told apart from text; its digits as written, so "045" or
        // a number past any character reads as no name could.
        out += "\x01" + std::string(id.substr(pos + 2, end - pos - 2)) + "\x01";
        pos = end + 2;
        continue;
      }
    }
    out += id[pos++];
  }
  return out;
}

// The id text of a name: every character outside [A-Za-z0-9_] as __ its
// code point __; with `underscores`, every '_' too.
std::string escaped(std::string_view name, bool underscores) {
  std::string out;
  for (std::size_t pos = 0; pos < name.size();) {
    std::size_t length = 1;
    if (is_id_character(name[pos]) && !(underscores && name[pos] == '_')) {
      out += name[pos++];
      continue;
    }
    const unsigned code = code_point_at(name, pos, length);
    out += "__" + std::to_string(code) + "__";
    pos += length;
  }
  return out;
}

// The name as COBRApy reads the escaped text back, codes marked as in
// cobrapy_reading.
std::string marked(std::string_view name) {
  std::string out;
  for (std::size_t pos = 0; pos < name.size();) {
    std::size_t length = 1;
    if (is_id_character(name[pos])) {
      out += name[pos++];
      continue;
    }
    out += "\x01" + std::to_string(code_point_at(name, pos, length)) + "\x01";
    pos += length;
  }
  return out;
}

}  // namespace

std::string sbml_writer::id_of(std::string_view prefix, std::string_view name) {
  // COBRApy's own rule, unless the name holds text that reads back as a
  // code ("a__45__b"): then its underscores are written as codes too, which
  // always reads back to the name.
  std::string id = escaped(name, false);
  if (cobrapy_reading(id) != marked(name)) id = escaped(name, true);
  return std::string(prefix) + id;
}

bool sbml_writer::allocate() {
  buffer_.reset(new (std::nothrow) char[kBufferSize]);
  return buffer_ != nullptr;
}

void sbml_writer::formula(int metabolite, std::string_view text) {
  const auto slot = static_cast<std::size_t>(metabolite);
  if (formulas_.size() <= slot) formulas_.resize(slot + 1);
  formulas_[slot] = text;
}

void sbml_writer::mark_extracellular(int metabolite) {
  const auto slot = static_cast<std::size_t>(metabolite);
  if (extracellular_.size() <= slot) extracellular_.resize(slot + 1);
  extracellular_[slot] = 1;
}

void sbml_writer::exchange(int exchange, int metabolite) {
  const auto slot = static_cast<std::size_t>(exchange);
  if (exchange_rows_.size() <= slot) exchange_rows_.resize(slot + 1, -1);
  exchange_rows_[slot] = metabolite;
  if (metabolite >= 0) mark_extracellular(metabolite);
}

void sbml_writer::flush() {
  if (used_ == 0) return;
  sink_->write(std::string_view(buffer_.get(), used_));
  used_ = 0;
}

void sbml_writer::put_across(std::string_view text) {
  while (!text.empty()) {
    if (used_ == kBufferSize) flush();
    const std::size_t n = std::min(text.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

void sbml_writer::put_id(std::string_view prefix, std::string_view name) {
  // Most names are their own id: id characters only, and no "__" before a
  // digit that COBRApy could read as a code. Every species reference writes
  // one, so these go without a string made (bench/run.sh, --sbml).
  bool plain = true;
  for (std::size_t i = 0; i < name.size() && plain; ++i) {
    plain =
        is_id_character(name[i]) && !(name[i] == '_' && i + 2 < name.size() && name[i + 1] == '_' &&
                                      name[i + 2] >= '0' && name[i + 2] <= '9');
  }
  if (!plain) return put(id_of(prefix, name));
  put(prefix);
  put(name);
}

void sbml_writer::put_text(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t length = 1;
    const char c = text[pos];
    switch (c) {
      case '&':
        put("&amp;");
        break;
      case '<':
        put("&lt;");
        break;
      case '>':
        put("&gt;");
        break;
      case '"':
        put("&quot;");
        break;
      case '\'':
        put("&apos;");
        break;
      default: {
        // A byte that is no UTF-8 reads as U+FFFD; it and a control
        // character XML has no room for are written as U+FFFD.
        const unsigned code = code_point_at(text, pos, length);
        const bool is_text = is_xml_character(code) && !(code == 0xFFFD && length == 1);
        put(is_text ? text.substr(pos, length) : std::string_view("\xEF\xBF\xBD"));
      }
    }
    pos += length;
  }
}

void sbml_writer::put_number(double value) { put(numbers_.text(value)); }

void sbml_writer::begin_document(bool cytosol, bool extracellular) {
  put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  end_line();
  put("<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" "
      "xmlns:fbc=\"http://www.sbml.org/sbml/level3/version1/fbc/version2\" level=\"3\" "
      "version=\"1\" fbc:required=\"false\">");
  end_line();
  // Units for every quantity, so a unit check has nothing to guess.
  put("  <model id=\"from_xls\" substanceUnits=\"mole\" timeUnits=\"second\" "
      "volumeUnits=\"litre\" extentUnits=\"mole\" fbc:strict=\"true\">");
  end_line();
  put("    <listOfUnitDefinitions>");
  end_line();
  put("      <unitDefinition id=\"mmol_per_gDW_per_hr\">");
  end_line();
  put("        <listOfUnits>");
  end_line();
  put("          <unit kind=\"mole\" exponent=\"1\" scale=\"-3\" multiplier=\"1\"/>");
  end_line();
  put("          <unit kind=\"gram\" exponent=\"-1\" scale=\"0\" multiplier=\"1\"/>");
  end_line();
  put("          <unit kind=\"second\" exponent=\"-1\" scale=\"0\" multiplier=\"3600\"/>");
  end_line();
  put("        </listOfUnits>");
  end_line();
  put("      </unitDefinition>");
  end_line();
  put("    </listOfUnitDefinitions>");
  end_line();
  if (!cytosol && !extracellular) return;
  put("    <listOfCompartments>");
  end_line();
  if (cytosol) {
    put("      <compartment id=\"c\" name=\"cytosol\" spatialDimensions=\"3\" size=\"1\" "
        "constant=\"true\"/>");
    end_line();
  }
  if (extracellular) {
    put("      <compartment id=\"e\" name=\"extracellular\" spatialDimensions=\"3\" size=\"1\" "
        "constant=\"true\"/>");
    end_line();
  }
  put("    </listOfCompartments>");
  end_line();
}

void sbml_writer::begin_list(std::string_view list) {
  put("    <");
  put(list);
  put(">");
  end_line();
}

void sbml_writer::end_list(std::string_view list) {
  put("    </");
  put(list);
  put(">");
  end_line();
}

void sbml_writer::species(std::string_view name, char compartment, std::string_view formula,
                          bool charged, std::int32_t charge) {
  put("      <species id=\"");
  put_id("M_", name);
  put("\" name=\"");
  put_text(name);
  put(compartment == 'e' ? "\" compartment=\"e\"" : "\" compartment=\"c\"");
  put(" hasOnlySubstanceUnits=\"false\" boundaryCondition=\"false\" constant=\"false\"");
  if (charged) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, charge);
    put(" fbc:charge=\"");
    put(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
    put("\"");
  }
  if (!formula.empty()) {
    put(" fbc:chemicalFormula=\"");
    put_text(formula);
    put("\"");
  }
  put("/>");
  end_line();
}

void sbml_writer::parameter(std::string_view id, double value) {
  put("      <parameter id=\"");
  put(id);
  put("\" value=\"");
  put_number(value);
  put("\" units=\"mmol_per_gDW_per_hr\" constant=\"true\"/>");
  end_line();
}

void sbml_writer::begin_reaction(std::string_view name, bool reversible, std::string_view lower,
                                 std::string_view upper) {
  put("      <reaction id=\"");
  put_id("R_", name);
  put("\" name=\"");
  put_text(name);
  put(reversible ? "\" reversible=\"true\"" : "\" reversible=\"false\"");
  put(" fast=\"false\" fbc:lowerFluxBound=\"");
  put(lower);
  put("\" fbc:upperFluxBound=\"");
  put(upper);
  put("\"");
  reaction_open_ = true;  // closed by its first list, or as an empty element
}

void sbml_writer::close_reaction_tag() {
  if (!reaction_open_) return;
  put(">");
  end_line();
  reaction_open_ = false;
}

void sbml_writer::reactants(bool begin) {
  close_reaction_tag();
  put(begin ? "        <listOfReactants>" : "        </listOfReactants>");
  end_line();
}

void sbml_writer::products(bool begin) {
  close_reaction_tag();
  put(begin ? "        <listOfProducts>" : "        </listOfProducts>");
  end_line();
}

void sbml_writer::species_reference(std::string_view id, double stoichiometry) {
  put("          <speciesReference species=\"");
  put(id);
  put("\" stoichiometry=\"");
  put_number(stoichiometry);
  put("\" constant=\"true\"/>");
  end_line();
}

void sbml_writer::end_reaction() {
  if (reaction_open_) {
    put("/>");  // no reactant and no product
    reaction_open_ = false;
  } else {
    put("      </reaction>");
  }
  end_line();
}

void sbml_writer::begin_objective() {
  put("    <fbc:listOfObjectives fbc:activeObjective=\"obj\">");
  end_line();
  put("      <fbc:objective fbc:id=\"obj\" fbc:type=\"maximize\">");
  end_line();
  put("        <fbc:listOfFluxObjectives>");
  end_line();
}

void sbml_writer::flux_objective(std::string_view reaction, double coefficient) {
  put("          <fbc:fluxObjective fbc:reaction=\"");
  put_id("R_", reaction);
  put("\" fbc:coefficient=\"");
  put_number(coefficient);
  put("\"/>");
  end_line();
}

void sbml_writer::end_objective() {
  put("        </fbc:listOfFluxObjectives>");
  end_line();
  put("      </fbc:objective>");
  end_line();
  put("    </fbc:listOfObjectives>");
  end_line();
}

void sbml_writer::end_document() {
  put("  </model>");
  end_line();
  put("</sbml>");
  end_line();
}

bool sbml_writer::finish() {
  flush();
  return sink_->finish();
}

void sbml_writer::abandon() {
  flush();
  sink_->abandon();
}

}  // namespace rxnform
