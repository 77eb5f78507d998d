#include <cstdio>

#include "driver/run.hpp"
#include "driver/system.hpp"
#include "io/byte_sink.hpp"

#ifdef _WIN32
#include <string>
#include <vector>

// Windows hands the arguments over in UTF-16; the converter takes UTF-8.
int wmain(int argc, wchar_t** wide_argv) {
  rxnform::prepare_process();
  const std::vector<std::string> arguments = rxnform::utf8_arguments(argc, wide_argv);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  rxnform::file_sink console(stdout, /*owned=*/false);
  return rxnform::run_command(argc, argv.data(), console);
}
#else
int main(int argc, char** argv) {
  rxnform::prepare_process();
  rxnform::file_sink console(stdout, /*owned=*/false);
  return rxnform::run_command(argc, argv, console);
}
#endif
