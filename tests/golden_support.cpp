/*
 * Builds the expected outputs of the golden cases and runs the program in process. `model_of`,
 * `sbml_of` and `console_of` turn a case's parts into the exact model, SBML or console text.
 * `golden_cases` joins the case lists once and fills each summarised case's console from its
 * model. `scratch_dir` gives a test a fresh working folder for the duration of its life.
 * `run_rxnform` checks the banner and that each message came as one write, then returns the status
 * and the console text after the banner.
 */
#include "golden_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "console_writes.hpp"
#include "driver/run.hpp"
#include "io/byte_sink.hpp"
#include "unicode_text.hpp"

namespace rxnform_test {

using namespace std::string_literals;

// The worked example of the manual: its tables, console text and model.
const char kWorkedAbbr[] =
    "g6p C6H11O9P\nglc C6H12O6\nglce C6H12O6\natp C10H12N5O13P3\nadp C10H12N5O10P2\nh H\n";
const char kWorkedReact[] = "GLCt glce --> glc\nHEX1 glc + atp --> g6p + adp + h\n";
const char kWorkedExch[] = "EX_glc(e) [e] glc <==> -10 1000\n";
// The expected summary counts of the worked example: 6 metabolites, 2 reactions (both balanced)
// and 1 exchange.
const console_summary kWorkedSummary{
    .metabolites = 6, .reactions = 2, .balanced = 2, .exchanges = 1};
// The exchange line of kWorkedExch appears as column Xglc, with one entry on glce and its bounds
// -10 and 1000.
const std::string kWorkedModel =
    model_of({.rows = {"g6p", "glc", "glce", "atp", "adp", "h"},
              .reaction_entries = "    GLCt      glce                -1\n"
                                  "    GLCt      glc                  1\n"
                                  "    HEX1      glc                 -1\n"
                                  "    HEX1      atp                 -1\n"
                                  "    HEX1      g6p                  1\n"
                                  "    HEX1      adp                  1\n"
                                  "    HEX1      h                    1\n",
              .exchange_entries = "    Xglc      glce                -1\n",
              .exchange_bounds = " LO BND       Xglc               -10\n"
                                 " UP BND       Xglc              1000\n"});

std::string model_of(const model_parts& parts) {
  const std::string separator = "********************************************************\n";
  std::string model = "NAME          from_xls\nROWS\n";
  // The first row is written as N and every later one as E; for rows g6p and glc the lines are " N
  // g6p" and " E  glc".
  for (std::size_t i = 0; i < parts.rows.size(); ++i) {
    model += (i == 0 ? " N  " : " E  ") + parts.rows[i] + "\n";
  }
  // A separator line closes the reaction entries, the exchange entries and the exchange bounds.
  // The reversible bounds have no separator after them and run straight into ENDATA.
  model += separator + "COLUMNS\n" + parts.reaction_entries + separator + parts.exchange_entries +
           separator + "RHS\nBOUNDS\n" + parts.exchange_bounds + separator +
           parts.reversible_bounds + "ENDATA\n";
  // Lines end in LF only; `with_crlf` gives the CR LF form the converter writes.
  return model;
}

std::string sbml_of(const sbml_parts& parts) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" "
      "xmlns:fbc=\"http://www.sbml.org/sbml/level3/version1/fbc/version2\" level=\"3\" "
      "version=\"1\" fbc:required=\"false\">\n"
      "  <model id=\"from_xls\" substanceUnits=\"mole\" timeUnits=\"second\" "
      "volumeUnits=\"litre\" extentUnits=\"mole\" fbc:strict=\"true\">\n"
      "    <listOfUnitDefinitions>\n"
      "      <unitDefinition id=\"mmol_per_gDW_per_hr\">\n"
      "        <listOfUnits>\n"
      "          <unit kind=\"mole\" exponent=\"1\" scale=\"-3\" multiplier=\"1\"/>\n"
      "          <unit kind=\"gram\" exponent=\"-1\" scale=\"0\" multiplier=\"1\"/>\n"
      "          <unit kind=\"second\" exponent=\"-1\" scale=\"0\" multiplier=\"3600\"/>\n"
      "        </listOfUnits>\n"
      "      </unitDefinition>\n"
      "    </listOfUnitDefinitions>\n";
  // The compartment list is written only when at least one compartment is used, with c always
  // before e.
  if (parts.cytosol || parts.extracellular) {
    text += "    <listOfCompartments>\n";
    if (parts.cytosol) {
      text +=
          "      <compartment id=\"c\" name=\"cytosol\" spatialDimensions=\"3\" size=\"1\" "
          "constant=\"true\"/>\n";
    }
    if (parts.extracellular) {
      text +=
          "      <compartment id=\"e\" name=\"extracellular\" spatialDimensions=\"3\" "
          "size=\"1\" constant=\"true\"/>\n";
    }
    text += "    </listOfCompartments>\n";
  }
  // An empty species, reaction or objective part leaves its whole list out, tags included. The
  // three fixed parameters are always written.
  if (!parts.species.empty()) {
    text += "    <listOfSpecies>\n" + parts.species + "    </listOfSpecies>\n";
  }
  text +=
      "    <listOfParameters>\n"
      "      <parameter id=\"minus_infinity\" value=\"-INF\" units=\"mmol_per_gDW_per_hr\" "
      "constant=\"true\"/>\n"
      "      <parameter id=\"zero\" value=\"0\" units=\"mmol_per_gDW_per_hr\" "
      "constant=\"true\"/>\n"
      "      <parameter id=\"plus_infinity\" value=\"INF\" units=\"mmol_per_gDW_per_hr\" "
      "constant=\"true\"/>\n" +
      parts.parameters + "    </listOfParameters>\n";
  if (!parts.reactions.empty()) {
    text += "    <listOfReactions>\n" + parts.reactions + "    </listOfReactions>\n";
  }
  if (!parts.objectives.empty()) {
    text +=
        "    <fbc:listOfObjectives fbc:activeObjective=\"obj\">\n"
        "      <fbc:objective fbc:id=\"obj\" fbc:type=\"maximize\">\n"
        "        <fbc:listOfFluxObjectives>\n" +
        parts.objectives +
        "        </fbc:listOfFluxObjectives>\n"
        "      </fbc:objective>\n"
        "    </fbc:listOfObjectives>\n";
  }
  return text + "  </model>\n</sbml>\n";
}

std::string console_of(const console_summary& summary, const std::string& model) {
  // The line total is the count of LF in the model, which the CR LF form keeps the same. For
  // kWorkedModel it is 2 header lines + 6 rows + 4 separators + COLUMNS + 7 reaction entries + 1
  // exchange entry + RHS + BOUNDS + 2 bounds + ENDATA = 26.
  const auto lines = static_cast<int>(std::count(model.begin(), model.end(), '\n'));
  std::string console = summary.metabolite_messages + std::to_string(summary.metabolites) +
                        " metabolites accepted from file 'abbr.txt'\n" + summary.reaction_messages +
                        std::to_string(summary.reactions) +
                        " reactions accepted from file 'react.txt'";
  // A negative `balanced` leaves out the balance clause, so the reactions line ends at the file
  // name.
  if (summary.balanced >= 0) {
    console += ", " + std::to_string(summary.balanced) + " have proper chemical balance";
  }
  console += "\n" + summary.exchange_messages + std::to_string(summary.exchanges) +
             " exchange reactions with bounds accepted from file 'exch.txt'\n" +
             std::to_string(summary.pairs) + " bound pairs added for reversible reactions\n" +
             "Total " + std::to_string(lines) + " lines written into file 'model.mps'\n" +
             "\nThank you for using the program.\n\n";
  return console;
}

#include "golden_free_cases.inc"
#include "golden_sbml_cases.inc"

const std::vector<golden_case>& golden_cases() {
  // The list is built once, on the first call; later calls return the same vector.
  static const std::vector<golden_case> cases = [] {
    std::vector<golden_case> all = {
#include "golden_cases.inc"
    };
    // Each case is moved out of the temporary vector that `free_format_cases()` or `sbml_cases()`
    // returns.
    for (golden_case& c : free_format_cases()) all.push_back(std::move(c));
    for (golden_case& c : sbml_cases()) all.push_back(std::move(c));
    for (golden_case& c : all) {
      // Only cases with a summary get a generated console; the rest keep the console they were
      // given.
      if (c.summary) c.console = console_of(*c.summary, c.model);
    }
    return all;
  }();
  return cases;
}

// The expected banner has the build's version between the two texts of the banner message.
const std::string kBanner = std::string(rxnform::msg::kBanner.texts[0]) + RXNFORM_VERSION +
                            std::string(rxnform::msg::kBanner.texts[1]);
const std::string kUsage(rxnform::msg::kUsage.texts[0]);
const std::string kNoCheck = "Warning: Chemical balance of reactions will not be checked!\n\n";

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each LF gets a CR put before it, so a CR already before an LF becomes CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that can't be opened inserts nothing, so the result is empty.
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode writes the bytes unchanged, with no line-end translation.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

scratch_dir::scratch_dir() : previous_(std::filesystem::current_path()) {
  std::random_device seed;
  // The folder name ends in a number from `std::random_device`, so separate test runs use separate
  // folders.
  path_ = std::filesystem::temp_directory_path() / ("rxnform-test-" + std::to_string(seed()));
  std::filesystem::create_directories(path_);
  // The program's relative file names, such as abbr.txt and model.mps, resolve inside this folder
  // for as long as the object lives.
  std::filesystem::current_path(path_);
}

scratch_dir::~scratch_dir() {
  // The old directory is made current before the removal, so the folder is not the working
  // directory while it is removed. Errors are swallowed so the destructor never throws.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

command_result run_rxnform(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"rxnform"};
  // The pointers come from `args` and stay valid only while `args` is unchanged, which holds for
  // the whole call.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  recording_sink console;
  int status = rxnform::run_program(static_cast<int>(argv.size()), argv.data(), console);
  const std::string text = console.text();
  EXPECT_EQ(text.substr(0, kBanner.size()), kBanner);
  // Each message in one write: a reader of a pipe never sees half of one.
  EXPECT_EQ(fault_in_writes(console.writes()), "");
  // `std::min` keeps `substr` in range when the console is shorter than the banner; that case has
  // already failed the banner check.
  return {status, text.substr(std::min(kBanner.size(), text.size()))};
}

}  // namespace rxnform_test
