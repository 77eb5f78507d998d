// Shared by the end-to-end tests: the case table and a scratch directory in
// which runs of the real command line happen.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "network/settings.hpp"

namespace rxnform_test {

// What varies in the console of a completed run: each table's messages and
// the counts. The summary lines, the total (the model's line count) and the
// closing lines come from one place.
struct console_summary {
  std::string metabolite_messages{};  // whole lines, each ended by "\n"
  int metabolites = 0;
  std::string reaction_messages{};
  int reactions = 0;
  int balanced = -1;  // reactions with proper balance; -1 with -c, which prints no count
  std::string exchange_messages{};
  int exchanges = 0;
  int pairs = 0;  // bound pairs for reversible reactions
};

// What varies in a model: its rows (the first the objective) and the lines
// of each section; the fixed lines come from one place.
struct model_parts {
  std::vector<std::string> rows{};
  std::string reaction_entries{};  // whole lines, each ended by "\n"
  std::string exchange_entries{};
  std::string exchange_bounds{};
  std::string reversible_bounds{};
};

// The model text of its parts, lines ended by "\n".
std::string model_of(const model_parts& parts);

// What varies in an SBML model: which compartments are used, each species line,
// the bound parameters beyond the three every model has, the reactions and
// the flux objectives; the rest of the document comes from one place.
struct sbml_parts {
  bool cytosol = true;
  bool extracellular = true;
  std::string species{};  // whole lines, each ended by "\n"
  std::string parameters{};
  std::string reactions{};
  std::string objectives{};
};
std::string sbml_of(const sbml_parts& parts);
// The console after the banner of a run that wrote `model` into model.mps.
std::string console_of(const console_summary& summary, const std::string& model);

struct golden_case {
  const char* name;
  bool check_balance;  // false: the run is given the -c switch
  // free_mps: --free; sbml: --sbml
  rxnform::model_format format = rxnform::model_format::fixed_mps;
  std::string abbr;
  std::string react;
  std::string exch;
  std::string console{};  // after the banner and the switch's warning
  // Or what varies of it, from which the console is made (console_of).
  std::optional<console_summary> summary{};
  std::string model;  // lines ended by "\n" here, by CR LF in an MPS file
  int status = 0;
};

const std::vector<golden_case>& golden_cases();

// Test names show the case's name, not its bytes.
inline void PrintTo(const golden_case& c, std::ostream* out) { *out << c.name; }

// The banner every run of the command line begins with, and the warning the
// -c switch adds after it.
extern const std::string kBanner;
extern const std::string kUsage;
extern const std::string kNoCheck;

// The model text as written: every "\n" becomes CR LF.
std::string with_crlf(const std::string& text);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// A fresh directory that is the working directory while the object lives.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

struct command_result {
  int status;
  std::string console;  // after the banner, which must be kBanner
};

// Runs the program's command line in-process, as `rxnform args...`.
command_result run_rxnform(const std::vector<std::string>& args);

}  // namespace rxnform_test
