// Fuzz target: one input holds the three tables, separated by "@@@@". A whole
// conversion runs in-process, with the balance check on and then off, and
// every run must keep the invariants of a correct converter; a broken one
// aborts, which the fuzzer reports with the input. The same tables saved as
// "Unicode text" (UTF-16 with its mark) must then give the same model and
// messages; tables that are no valid UTF-8 are read as UTF-16 as they are.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../console_writes.hpp"
#include "../in_memory.hpp"
#include "../unicode_text.hpp"
#include "io/messages.hpp"

namespace {

void require(bool condition, const char* what, std::string_view context = "") {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::fwrite(context.data(), 1, context.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator,
                                    std::size_t pieces) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < pieces) {
    std::size_t at = text.find(separator);
    if (at == std::string_view::npos) break;
    out.push_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  out.push_back(text);
  while (out.size() < pieces) out.emplace_back();
  return out;
}

// The console may hold only the converter's own messages.
void check_console(std::string_view console) {
  std::size_t pos = 0;
  while (pos < console.size()) {
    std::size_t end = console.find('\n', pos);
    require(end != std::string_view::npos, "console text ends without a line break", console);
    std::string_view line = console.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    require(rxnform_test::is_catalogue_line(line),
            "console line that is not one of the converter's messages", line);
  }
}

// A table's text with its carriage returns dropped, as the converter reads
// it; none for a table that starts with a UTF-16 mark, whose names the
// converter makes from its code units.
using table_text = std::optional<std::string>;

table_text as_read(std::string_view table) {
  if (table.starts_with("\xFF\xFE") || table.starts_with("\xFE\xFF")) return std::nullopt;
  std::string out;
  for (char c : table) {
    if (c != '\r') out += c;
  }
  return out;
}

// True when `name` was cut from something that stands in `text`.
bool defined_in(const table_text& text, std::string_view name) {
  return !name.empty() && (!text || text->find(name) != std::string::npos);
}

void check_model(std::string_view model, std::string_view console, const table_text& abbr,
                 const table_text& react, const table_text& exch) {
  require(model.ends_with("ENDATA\r\n"), "model does not end with ENDATA CR LF", model);
  require(model.find('\0') == std::string_view::npos, "NUL byte in the model");

  static const std::set<std::string_view> fixed = {
      "NAME          from_xls",
      "ROWS",
      "COLUMNS",
      "RHS",
      "BOUNDS",
      "ENDATA",
      "********************************************************"};
  std::set<std::string> columns;
  int lines = 0;
  int section = 0;  // 0 ROWS, 1 COLUMNS, 2 BOUNDS
  std::size_t pos = 0;
  while (pos < model.size()) {
    std::size_t end = model.find("\r\n", pos);
    require(end != std::string_view::npos, "model line without CR LF", model.substr(pos));
    std::string_view line = model.substr(pos, end - pos);
    pos = end + 2;
    ++lines;
    require(line.find('\r') == std::string_view::npos && line.find('\n') == std::string_view::npos,
            "lone CR or LF inside a model line", line);
    if (fixed.count(line) != 0) {
      if (line == "COLUMNS") section = 1;
      if (line == "BOUNDS") section = 2;
      continue;
    }
    if (section == 0) {
      require(line.size() > 4 && line.size() <= 12 &&
                  (line.starts_with(" N  ") || line.starts_with(" E  ")),
              "malformed row record", line);
      std::string_view name = line.substr(4);
      require(name.find_first_of(" \t\n\v\f\r") == std::string_view::npos,
              "row name with white space", line);
      require(defined_in(abbr, name), "row name not in the input", line);
    } else if (section == 1) {
      require(line.size() >= 36 && line.starts_with("    ") && line[4] != ' ' && line[14] != ' ',
              "malformed entry record", line);
      std::string_view column = line.substr(4, 10);
      column = column.substr(0, column.find(' '));
      bool exchange = column[0] == 'X' && defined_in(exch, column.substr(1));
      require(defined_in(react, column) || exchange || column == "X",
              "column name not in the input", line);
      columns.insert(std::string(column));
      require(line.size() == 36, "entry value not ending in column 36", line);
    } else {
      require(line.size() >= 36 &&
                  (line.starts_with(" LO BND       ") || line.starts_with(" UP BND       ")) &&
                  line[14] != ' ',
              "malformed bound record", line);
      require(line.size() == 36, "bound value not ending in column 36", line);
      std::string_view column = line.substr(14);
      column = column.substr(0, column.find(' '));
      require(columns.count(std::string(column)) != 0 || defined_in(react, column),
              "bound on a column the model does not have", line);
    }
  }
  std::string total = "Total " + std::to_string(lines) + " lines written into file 'model.mps'\n";
  require(console.find(total) != std::string_view::npos, "line total does not match the model",
          console);
}

void run_once(std::string_view abbr, std::string_view react, std::string_view exch,
              bool check_balance) {
  const rxnform_test::conversion_result run =
      rxnform_test::convert_in_memory(abbr, react, exch, check_balance);
  require(run.status == 0, "status is not 0", run.console);
  check_console(run.console);
  check_model(run.model, run.console, as_read(abbr), as_read(react), as_read(exch));

  const bool little_endian = (abbr.size() + react.size() + exch.size()) % 2 == 0;
  const auto abbr16 = rxnform_test::unicode_text(abbr, little_endian);
  const auto react16 = rxnform_test::unicode_text(react, little_endian);
  const auto exch16 = rxnform_test::unicode_text(exch, little_endian);
  if (abbr16 && react16 && exch16) {
    const rxnform_test::conversion_result unicode =
        rxnform_test::convert_in_memory(*abbr16, *react16, *exch16, check_balance);
    require(unicode.console == run.console, "Unicode text gives other messages", unicode.console);
    require(unicode.model == run.model, "Unicode text gives another model", unicode.model);
  } else {
    // Bytes that are no UTF-8, read as UTF-16: a model all the same.
    const std::string mark = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    const rxnform_test::conversion_result unicode =
        rxnform_test::convert_in_memory(mark + std::string(abbr), mark + std::string(react),
                                        mark + std::string(exch), check_balance);
    require(unicode.status == 0, "status is not 0", unicode.console);
    check_console(unicode.console);
    require(unicode.model.ends_with("ENDATA\r\n"), "model does not end with ENDATA CR LF");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> tables = split(input, "@@@@", 3);
  run_once(tables[0], tables[1], tables[2], true);
  run_once(tables[0], tables[1], tables[2], false);
  return 0;
}
