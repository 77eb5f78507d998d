// A whole conversion on in-memory tables, as the tests and the fuzzer run it:
// the file names in the messages are abbr.txt, react.txt, exch.txt and
// model.mps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console_writes.hpp"
#include "driver/run.hpp"
#include "io/byte_sink.hpp"
#include "io/byte_source.hpp"

namespace rxnform_test {

struct conversion_result {
  int status;
  std::string console;
  std::string model;
  std::vector<std::string> console_writes;  // each write apart
};

inline conversion_result convert_in_memory(
    std::string_view abbr, std::string_view react, std::string_view exch, bool check_balance = true,
    rxnform::model_format format = rxnform::model_format::fixed_mps) {
  rxnform::memory_source metabolites(abbr), reactions(react), exchanges(exch);
  rxnform::string_sink model;
  recording_sink console;
  const rxnform::conversion_inputs inputs{.metabolites = metabolites,
                                          .reactions = reactions,
                                          .exchanges = exchanges,
                                          .abbr_file = "abbr.txt",
                                          .react_file = "react.txt",
                                          .exch_file = "exch.txt",
                                          .mps_file = "model.mps",
                                          .settings = rxnform::settings_of(format, check_balance)};
  const int status = rxnform::convert(inputs, model, console);
  return {status, console.text(), model.text(), console.writes()};
}

}  // namespace rxnform_test
