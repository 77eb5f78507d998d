// The program and a conversion. `run_program` is the whole program: banner,
// command line, files, then the conversion. `convert` is the conversion
// alone, on inputs and sinks made ready, so tests and the fuzzer drive it
// without touching the file system.
#pragma once

#include <string_view>

#include "io/byte_sink.hpp"
#include "io/byte_source.hpp"
#include "network/settings.hpp"

namespace rxnform {

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = -1;

struct conversion_inputs {
  byte_source& metabolites;  // the metabolite table
  byte_source& reactions;    // the reaction table
  byte_source& exchanges;    // the exchange reaction table
  // The four file names as typed, for the messages.
  std::string_view abbr_file;
  std::string_view react_file;
  std::string_view exch_file;
  std::string_view mps_file;
  run_settings settings;
};

// Runs the conversion from the allocation of the tables to the closing
// message, writing the model to `model` and every message to `console`.
// Returns the exit status.
int convert(const conversion_inputs& inputs, byte_sink& model, byte_sink& console);

// The program: banner, command line, files, then the conversion. Returns the
// exit status.
int run_program(int argc, const char* const* argv, byte_sink& console);

}  // namespace rxnform
