// End-to-end golden cases, run through the command line on real files and
// through the in-process conversion on memory buffers; both must give the
// same bytes, and every console message must go out in one write.
#include <gtest/gtest.h>

#include "golden_support.hpp"
#include "in_memory.hpp"

namespace rxnform_test {
namespace {

class Golden : public ::testing::TestWithParam<golden_case> {};

// The model file as written: MPS lines end in CR LF, SBML's (XML) in LF.
std::string model_bytes(const golden_case& c) {
  return c.format == rxnform::model_format::sbml ? c.model : with_crlf(c.model);
}

// One case is one test: the command line on real files, then the in-process
// conversion on memory buffers; both must give the case's bytes.
TEST_P(Golden, Case) {
  const golden_case& c = GetParam();
  {
    SCOPED_TRACE("the command line on files");
    scratch_dir dir;
    write_file("abbr.txt", c.abbr);
    write_file("react.txt", c.react);
    write_file("exch.txt", c.exch);
    std::vector<std::string> args;
    if (!c.check_balance) args.emplace_back("-c");
    if (c.format == rxnform::model_format::free_mps) args.emplace_back("--free");
    if (c.format == rxnform::model_format::sbml) args.emplace_back("--sbml");
    for (const char* name : {"abbr.txt", "react.txt", "exch.txt", "model.mps"}) {
      args.push_back(name);
    }
    command_result result = run_rxnform(args);
    EXPECT_EQ(result.console, (c.check_balance ? "" : kNoCheck) + c.console);
    EXPECT_EQ(read_file("model.mps"), model_bytes(c));
    EXPECT_EQ(result.status, c.status);
  }
  {
    SCOPED_TRACE("in process, on memory");
    conversion_result result =
        convert_in_memory(c.abbr, c.react, c.exch, c.check_balance, c.format);
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(fault_in_writes(result.console_writes), "");
    EXPECT_EQ(result.model, model_bytes(c));
    EXPECT_EQ(result.status, c.status);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(golden_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rxnform_test
