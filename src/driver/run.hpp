// A whole conversion run. The command line form opens the files; the
// in-process form takes its inputs and sinks ready-made, so tests and the
// fuzzer drive the converter without touching the file system.
#pragma once

#include <string_view>

#include "driver/line_reader.hpp"
#include "io/byte_sink.hpp"

namespace rxnform {

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = -1;

struct conversion_inputs {
  byte_source& abbr;   // the metabolite table
  byte_source& react;  // the reaction table
  byte_source& exch;   // the exchange reaction table
  // The four file names as typed, for the messages.
  std::string_view abbr_name;
  std::string_view react_name;
  std::string_view exch_name;
  std::string_view mps_name;
  bool check_balance = true;
};

// Runs the conversion from the allocation of the tables to the closing
// message, writing the model to `model` and every message to `console`.
// Returns the exit status.
int convert(const conversion_inputs& inputs, byte_sink& model, byte_sink& console);

// The program: banner, command line, files, then the conversion. Returns the
// exit status.
int run_command(int argc, const char* const* argv, byte_sink& console);

}  // namespace rxnform
