/*
 * Prepares the process, then hands the arguments and a sink on standard output to run_program; on
 * Windows the wide arguments are first converted to UTF-8.
 */
#include <cstdio>

#include "driver/run.hpp"
#include "io/byte_sink.hpp"
#include "system/system.hpp"

#ifdef _WIN32
#include <string>
#include <vector>
#endif

namespace {

int start(int argc, const char* const* argv) {
  rxnform::prepare_process();
  rxnform::file_sink standard_output(stdout, /*owned=*/false);
  return rxnform::run_program(argc, argv, standard_output);
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16; the converter takes UTF-8.
int wmain(int argc, wchar_t** wide_argv) {
  // These strings must outlive argv, whose pointers lead into them.
  const std::vector<std::string> arguments = rxnform::utf8_arguments(argc, wide_argv);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  // A null last entry, as a C argv has.
  argv.push_back(nullptr);
  return start(argc, argv.data());
}
#else
int main(int argc, char** argv) { return start(argc, argv); }
#endif
