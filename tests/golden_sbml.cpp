// Writes the SBML of every golden case, converted in process, into a folder:
// NAME.xml, for the libSBML check of tests/sbml_test.py.
//   usage: golden_sbml FOLDER
#include <cstdio>
#include <filesystem>

#include "golden_support.hpp"
#include "in_memory.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: golden_sbml FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  int written = 0;
  for (const rxnform_test::golden_case& c : rxnform_test::golden_cases()) {
    const rxnform_test::conversion_result result = rxnform_test::convert_in_memory(
        c.abbr, c.react, c.exch, c.check_balance, rxnform::model_format::sbml);
    if (result.status != 0) continue;  // no model written
    rxnform_test::write_file(folder / (std::string(c.name) + ".xml"), result.model);
    ++written;
  }
  std::printf("%d SBML documents written\n", written);
  return 0;
}
