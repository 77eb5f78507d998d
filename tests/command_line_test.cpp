// The command line, the opening of the four files and the failures that end
// a run: each with its exact console text and status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "golden_support.hpp"

namespace rxnform_test {
using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;

const std::string kCantOpen = "Can't read or create file(s) - check arguments\n";

// The worked example's tables, written into the scratch directory.
void write_example() {
  const golden_case& example = golden_cases().front();
  write_file("abbr.txt", example.abbr);
  write_file("react.txt", example.react);
  write_file("exch.txt", example.exch);
}

// Every file of the scratch directory with its bytes.
std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file(entry.path());
  }
  return files;
}

// Whether this process reads a file that only its owner may write: root does.
bool can_read_locked() {
  scratch_dir dir;
  write_file("probe.txt", "x");
  fs::permissions("probe.txt", fs::perms::owner_write);
  return std::ifstream("probe.txt").good();
}

struct fatal_case {
  std::vector<std::string> args;
  std::string console;
  int status;
};

// The refusal and the line that says why.
std::string refused(const std::string& reason) { return kCantOpen + reason + "\n"; }
std::string ignored(const std::string& argument) {
  return "Argument '" + argument + "' after mps_file is ignored\n";
}

// The banner and the usage text come from the catalogue; their lines that
// users and scripts know are pinned here.
TEST(CommandLine, BannerAndUsageText) {
  scratch_dir dir;
  EXPECT_NE(kBanner.find("\nCreating MPS file from Excel spreadsheet (see doc) v.1.4, "),
            std::string::npos);
  EXPECT_EQ(run_rxnform({}).console,
            "Usage: rxnform [-c] [--free | --sbml] abbr_file react_file exch_file mps_file\n\n"
            "-c:         do not check chemical balance of reactions (check by default)\n"
            "--free:     free MPS: whole names, no table limits, all elements and charge\n"
            "--sbml:     SBML Level 3 with FBC 2 instead of MPS\n"
            "abbr_file:  text file, each line shall be <abbr [chemical_formula]>\n"
            "react_file: text file, each line shall be <name reaction>\n"
            "exch_file:  text file, each line shall be <name reaction lower upper>\n"
            "mps_file:   output text file in MPS format\n\n"
            "Thank you for using the program.\n\n");
}

// A run that ends before the conversion creates nothing, empties nothing and
// changes nothing: the tables, the model of an earlier run (old.mps) and
// every other file stay as they were.
TEST(CommandLine, UsageAndRefusedFilesTouchNoFile) {
  // As root every file can be read, so locked.txt reaches the later check.
  const std::string locked_refusal = can_read_locked()
                                         ? refused("Model file 'locked.txt' is one of the tables")
                                         : refused("File 'locked.txt' can't be opened for reading");
  const std::vector<fatal_case> cases = {
      {{}, kUsage, 0},
      {{"abbr.txt"}, kUsage, 0},
      {{"abbr.txt", "react.txt"}, kUsage, 0},
      {{"-c", "abbr.txt"}, kUsage, 0},
      {{"abbr.txt", "react.txt", "exch.txt"}, refused("Missing argument: mps_file"), -1},
      {{"-c", "abbr.txt", "react.txt", "exch.txt"},
       kNoCheck + refused("Missing argument: mps_file"),
       -1},
      {{"-c", "abbr.txt", "react.txt"}, kNoCheck + refused("Missing argument: exch_file"), -1},
      {{"abbr.txt", "missing.txt", "exch.txt", "old.mps"},
       refused("File 'missing.txt' not found"),
       -1},
      {{"abbr.txt", "react.txt", "exch.txt", "no-such-dir/out.mps"},
       refused("The folder of model file 'no-such-dir/out.mps' does not exist"),
       -1},
      {{"abbr.txt", "react.txt", "exch.txt", "exch.txt/out.mps"},
       refused("The folder of model file 'exch.txt/out.mps' does not exist"),
       -1},
      {{"abbr.txt", "react.txt", "exch.txt", ""}, refused("Can't create model file ''"), -1},
      {{"abbr.txt", "react.txt", "exch.txt", std::string(256, 'm')},
       refused("Model file name '" + std::string(256, 'm') + "' is too long"),
       -1},
      // The model named first, before an empty table that would pass for a
      // model to replace: a table that holds a model is refused.
      {{"model.mps", "abbr.txt", "react.txt", "empty.txt"},
       refused("'model.mps' is a model file, not a table"),
       -1},
      {{"abbr.txt", "react.txt", "model.mps", "old.mps"},
       refused("'model.mps' is a model file, not a table"),
       -1},
      // The model named first: the names shift by one and the exchange table
      // would become the model. Before the model exists it is no table to
      // read; once it exists, the exchange table is no model to replace.
      {{"new.mps", "abbr.txt", "react.txt", "exch.txt"}, refused("File 'new.mps' not found"), -1},
      {{"old.mps", "abbr.txt", "react.txt", "exch.txt"},
       refused("'exch.txt' is not a model file and is kept"),
       -1},
      {{"-c", "old.mps", "abbr.txt", "react.txt", "exch.txt"},
       kNoCheck + refused("'exch.txt' is not a model file and is kept"),
       -1},
      // `rxnform *.txt old.mps` where the folder also holds notes.txt.
      {{"abbr.txt", "exch.txt", "notes.txt", "react.txt", "old.mps"},
       ignored("old.mps") + refused("'react.txt' is not a model file and is kept"),
       -1},
      {{"abbr.txt", "react.txt", "exch.txt", "notes.txt"},
       refused("'notes.txt' is not a model file and is kept"),
       -1},
      // A stray first argument is a file name, so the names shift too.
      {{"-v", "abbr.txt", "react.txt", "exch.txt", "old.mps"},
       ignored("old.mps") + refused("File '-v' not found"),
       -1},
      {{"-c", "abbr.txt", "react.txt", "missing.txt", "old.mps", "-x", "-c"},
       kNoCheck + ignored("-x") + ignored("-c") + refused("File 'missing.txt' not found"),
       -1},
      // An option the program does not know is refused before any file is
      // opened, wherever it stands among the options.
      {{"--help", "abbr.txt", "react.txt", "exch.txt"}, refused("Unknown option '--help'"), -1},
      {{"-c", "--free", "--fre", "abbr.txt", "react.txt", "exch.txt", "old.mps"},
       kNoCheck + refused("Unknown option '--fre'"),
       -1},
      {{"--", "abbr.txt", "react.txt", "exch.txt", "old.mps"}, refused("Unknown option '--'"), -1},
      {{"--sbml", "abbr.txt", "react.txt", "exch.txt", "notes.txt"},
       refused("'notes.txt' is not a model file and is kept"),
       -1},
      {{"--sbml", "model.mps", "abbr.txt", "react.txt", "exch.txt"},
       refused("'model.mps' is a model file, not a table"),
       -1},
      {{"--free", "abbr.txt", "react.txt", "missing.txt", "old.mps", "--free"},
       ignored("--free") + refused("File 'missing.txt' not found"),
       -1},
      {{"-h", "abbr.txt", "react.txt", "exch.txt"}, refused("File '-h' not found"), -1},
      {{"-x", "abbr.txt", "react.txt", "exch.txt"}, refused("File '-x' not found"), -1},
      // Folders: as a table, as the model.
      {{"abbr.txt", "tables", "exch.txt", "old.mps"},
       refused("'tables' is a folder, not a table"),
       -1},
      {{"abbr.txt", "react.txt", "exch.txt", "tables"},
       refused("Can't create model file 'tables'"),
       -1},
      // An input that is missing, or can't be read, named again as the model.
      {{"abbr.txt", "react.txt", "gone.txt", "gone.txt"}, refused("File 'gone.txt' not found"), -1},
      {{"abbr.txt", "react.txt", "locked.txt", "locked.txt"}, locked_refusal, -1},
  };
  for (const fatal_case& c : cases) {
    scratch_dir dir;
    write_example();
    write_file("old.mps", "* the model of an earlier run\r\n");
    write_file("notes.txt", "to do: add the pentose phosphate pathway\n");
    write_file("empty.txt", "");
    write_file("model.mps", "NAME          from_xls\r\nROWS\r\n N  obj\r\n");
    fs::create_directory("tables");
    write_file("locked.txt", "EX_glc(e) [e] glc <==> -10 1000\n");
    fs::permissions("locked.txt", fs::perms::owner_write);  // writable, not readable
    const auto before = files_in(dir.path());
    command_result result = run_rxnform(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(files_in(dir.path()), before);
  }
}

// An existing model file is replaced when it is empty or begins as a model
// does; nothing else is left in the folder.
TEST(CommandLine, ModelFilesThatAreReplaced) {
  // An SBML model this program wrote: its root within the first KiB.
  const std::string sbml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(900, ' ') +
                           "\n<sbml xmlns=\"...\">\n";
  for (const std::string& old :
       {""s, "*"s, "* the model of an earlier run\r\n"s, "NAME          from_xls\r\n"s, sbml}) {
    for (const char* format : {"", "--free", "--sbml"}) {
      scratch_dir dir;
      write_example();
      write_file("model.mps", old);
      SCOPED_TRACE(old + format);
      std::vector<std::string> args = {"abbr.txt", "react.txt", "exch.txt", "model.mps"};
      if (*format != '\0') args.insert(args.begin(), format);
      command_result result = run_rxnform(args);
      EXPECT_EQ(result.status, 0);
      EXPECT_TRUE(
          read_file("model.mps").starts_with(std::string(format) == "--sbml" ? "<?xml" : "NAME"));
      EXPECT_EQ(files_in(dir.path()).size(), 4U);
    }
  }
}

// XML that is no SBML model, or whose root stands past the first KiB, is
// kept; an SBML model named among the tables is refused as one.
TEST(CommandLine, XmlThatIsNoModelIsKept) {
  const std::string late_root = "<?xml version=\"1.0\"?>\n" + std::string(1100, ' ') + "<sbml/>\n";
  const struct {
    std::string file;
    std::vector<std::string> args;
    std::string console;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document office:version=\"1.3\">\n",
       {"--sbml", "abbr.txt", "react.txt", "exch.txt", "that.xml"},
       refused("'that.xml' is not a model file and is kept")},
      {late_root,
       {"--sbml", "abbr.txt", "react.txt", "exch.txt", "that.xml"},
       refused("'that.xml' is not a model file and is kept")},
      {"<?xml version=\"1.0\"?>\n<sbml level=\"3\" version=\"1\">\n</sbml>\n",
       {"that.xml", "react.txt", "exch.txt", "model.xml"},
       refused("'that.xml' is a model file, not a table")},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    write_example();
    write_file("that.xml", c.file);
    const auto before = files_in(dir.path());
    command_result result = run_rxnform(c.args);
    SCOPED_TRACE(c.file.substr(0, 60));
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(files_in(dir.path()), before);
    EXPECT_EQ(read_file("that.xml"), c.file);
  }
}

TEST(CommandLine, SwitchSpellingsAndExtraArguments) {
  for (const char* option : {"-c", "-C", "/c", "/C", "-cx"}) {
    scratch_dir dir;
    write_example();
    command_result result =
        run_rxnform({option, "abbr.txt", "react.txt", "exch.txt", "out.mps", "extra", "more"});
    SCOPED_TRACE(option);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console.substr(0, kNoCheck.size()), kNoCheck);
    EXPECT_EQ(result.console.substr(kNoCheck.size())
                  .find(ignored("extra") + ignored("more") + "6 metabolites accepted"),
              0U);
    EXPECT_NE(result.console.find("2 reactions accepted from file 'react.txt'\n"),
              std::string::npos);
    EXPECT_EQ(read_file("out.mps"), with_crlf(golden_cases().front().model));
  }
}

// A switch written after the files is named and ignored: the balance is
// still checked, and the run goes on as without it.
TEST(CommandLine, SwitchAfterTheModelFileIsNamedAndIgnored) {
  scratch_dir dir;
  write_example();
  command_result result = run_rxnform({"abbr.txt", "react.txt", "exch.txt", "out.mps", "-c"});
  EXPECT_EQ(result.status, 0);
  std::string console = golden_cases().front().console;
  console.replace(console.find("model.mps"), 9, "out.mps");
  EXPECT_EQ(result.console, ignored("-c") + console);
  EXPECT_EQ(read_file("out.mps"), with_crlf(golden_cases().front().model));
}

// A path such as "/cluster/abbr.txt" begins like "/c" but names a file: no
// warning, so the four names stay in place.
TEST(CommandLine, AbsolutePathIntoADirectoryStartingWithCIsAFileName) {
  for (const char* abbr : {"/cluster/abbr.txt", "/Cells/x", "/c/"}) {
    scratch_dir dir;
    command_result result = run_rxnform({abbr, "react.txt", "exch.txt", "out.mps"});
    SCOPED_TRACE(abbr);
    EXPECT_EQ(result.console, refused(std::string("File '") + abbr + "' not found"));
    EXPECT_EQ(result.status, -1);
  }
}

TEST(CommandLine, ModelFileNamingAnInputLeavesTheInputUntouched) {
  scratch_dir dir;
  write_example();
  fs::create_hard_link("react.txt", "link.txt");
  const std::string react = read_file("react.txt");
  for (const char* output : {"abbr.txt", "./react.txt", "link.txt", "exch.txt"}) {
    SCOPED_TRACE(output);
    command_result result = run_rxnform({"abbr.txt", "react.txt", "exch.txt", output});
    EXPECT_EQ(result.console,
              refused(std::string("Model file '") + output + "' is one of the tables"));
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(read_file("react.txt"), react);
  }
  EXPECT_EQ(read_file("abbr.txt"), golden_cases().front().abbr);
  EXPECT_EQ(read_file("exch.txt"), golden_cases().front().exch);
}

// Folders and files with names outside ASCII, given as UTF-8 on every platform.
TEST(CommandLine, NamesOutsideAscii) {
  scratch_dir dir;
  const golden_case& example = golden_cases().front();
  const fs::path folder(u8"M\u00fcller");
  fs::create_directory(folder);
  write_file(folder / u8"stoffw\u00e9chsel.txt", example.abbr);
  write_file(folder / u8"reaktionen.txt", example.react);
  write_file(folder / u8"austausch.txt", example.exch);
  const std::string in = "M\xC3\xBCller/";
  command_result result =
      run_rxnform({in + "stoffw\xC3\xA9"
                        "chsel.txt",
                   in + "reaktionen.txt", in + "austausch.txt", in + "modell_\xC3\xA4.mps"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.console.find("6 metabolites accepted from file 'M\xC3\xBCller/stoffw\xC3\xA9"
                                "chsel.txt'\n"),
            std::string::npos);
  EXPECT_EQ(read_file(folder / u8"modell_\u00e4.mps"), with_crlf(example.model));
}

#ifdef _WIN32
// Windows names one file in many ways: another letter case, .\, a full path.
TEST(CommandLine, WindowsSpellingsOfAnInputAreRefusedAsTheModel) {
  scratch_dir dir;
  write_example();
  const std::string exch = read_file("exch.txt");
  for (const std::string& output :
       {std::string("EXCH.TXT"), std::string(".\\exch.txt"), fs::absolute("exch.txt").string()}) {
    SCOPED_TRACE(output);
    command_result result = run_rxnform({"abbr.txt", "react.txt", "exch.txt", output});
    EXPECT_EQ(result.console, refused("Model file '" + output + "' is one of the tables"));
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(read_file("exch.txt"), exch);
  }
}
#endif

// A file whose reads fail: /proc/self/mem opens, and its first read gives EIO.
TEST(CommandLine, ReadErrorStopsTheRunAndSaysWhichFile) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  scratch_dir dir;
  write_example();
  write_file("out.mps", "* the model of an earlier run\r\n");
  command_result result = run_rxnform({"abbr.txt", "/proc/self/mem", "exch.txt", "out.mps"});
  EXPECT_EQ(result.console,
            "6 metabolites accepted from file 'abbr.txt'\n"
            "Can't read file '/proc/self/mem'\n");
  EXPECT_EQ(result.status, -1);
  // The old model stays as it was, and nothing else is left behind.
  EXPECT_EQ(read_file("out.mps"), "* the model of an earlier run\r\n");
  EXPECT_EQ(files_in(dir.path()).size(), 4U);
}

TEST(CommandLine, WriteFailureIsReportedInsteadOfTheTotal) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  scratch_dir dir;
  write_example();
  command_result result = run_rxnform({"abbr.txt", "react.txt", "exch.txt", "/dev/full"});
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.console,
            "6 metabolites accepted from file 'abbr.txt'\n"
            "2 reactions accepted from file 'react.txt', 2 have proper chemical balance\n"
            "1 exchange reactions with bounds accepted from file 'exch.txt'\n"
            "0 bound pairs added for reversible reactions\n"
            "Can't write file '/dev/full'\n");
}

}  // namespace
}  // namespace rxnform_test
