// Fuzz target: one input holds the three tables, separated by "@@@@". A whole
// conversion runs in-process, with the balance check on and then off, and
// every run must keep the invariants of a correct converter; a broken one
// aborts, which the fuzzer reports with the input. The same tables saved as
// "Unicode text" (UTF-16 with its mark) must then give the same model and
// messages; tables that are no valid UTF-8 are read as UTF-16 as they are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The fields of a free-format record, split at white space.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    if (pos > start) fields.push_back(line.substr(start, pos - start));
  }
  return fields;
}

// A value as the free format writes it: text that reads back whole.
bool is_value(std::string_view text) {
  if (text == "inf" || text == "-inf" || text == "nan" || text == "-nan") return true;
  const std::string copy(text);
  char* end = nullptr;
  std::strtod(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size();
}

// The free-format model: the fixed one's sections, whole names, values that
// read back, FR and MI bounds. Returns its entry lines in order.
std::vector<std::string> check_free_model(std::string_view model, std::string_view console) {
  require(model.ends_with("ENDATA\r\n"), "free model does not end with ENDATA CR LF", model);
  require(model.find('\0') == std::string_view::npos, "NUL byte in the free model");
  std::vector<std::string> entries;
  int lines = 0;
  int section = 0;
  std::size_t pos = 0;
  while (pos < model.size()) {
    const std::size_t end = model.find("\r\n", pos);
    require(end != std::string_view::npos, "free model line without CR LF", model.substr(pos));
    const std::string_view line = model.substr(pos, end - pos);
    pos = end + 2;
    ++lines;
    if (line == "COLUMNS") section = 1;
    if (line == "BOUNDS") section = 2;
    if (line.empty() || line[0] != ' ') continue;  // the fixed lines
    const std::vector<std::string_view> fields = fields_of(line);
    for (std::string_view field : fields) {
      require(field.size() <= 255, "free model name longer than 255", line);
      require(field.find_first_of("\t\n\v\f\r") == std::string_view::npos,
              "white space in a free model name", line);
    }
    if (section == 0) {
      require(fields.size() == 2 && (fields[0] == "N" || fields[0] == "E") && line[4] != ' ',
              "malformed free row record", line);
    } else if (section == 1) {
      require(
          fields.size() == 3 && line.starts_with("    ") && line[4] != ' ' && is_value(fields[2]),
          "malformed free entry record", line);
      entries.push_back(std::string(line));
    } else {
      const bool valued =
          fields.size() == 4 && (fields[0] == "LO" || fields[0] == "UP") && is_value(fields[3]);
      const bool free = fields.size() == 3 && (fields[0] == "FR" || fields[0] == "MI");
      require((valued || free) && fields[1] == "BND" && line[14] != ' ',
              "malformed free bound record", line);
    }
  }
  const std::string total =
      "Total " + std::to_string(lines) + " lines written into file 'model.mps'\n";
  require(console.find(total) != std::string_view::npos, "free line total does not match", console);
  return entries;
}

// The console without its line total.
std::string without_total(const std::string& console) {
  // The line that begins so: a message may quote a table's "Total ".
  std::size_t at = console.find("\nTotal ");
  if (at == std::string::npos) return console;
  ++at;
  return console.substr(0, at) + console.substr(console.find('\n', at) + 1);
}

// The free format on the same tables: a sound model; without the balance
// check and with no name cut or table full in the fixed run, the same
// messages and the same entries in the same order.
void run_free(std::string_view abbr, std::string_view react, std::string_view exch,
              bool check_balance, const rxnform_test::conversion_result& fixed) {
  const rxnform_test::conversion_result run = rxnform_test::convert_in_memory(
      abbr, react, exch, check_balance, rxnform::model_format::free_mps);
  require(run.status == 0, "free status is not 0", run.console);
  check_console(run.console);
  const std::vector<std::string> entries = check_free_model(run.model, run.console);
  // Where the fixed format cut a name, filled a table or split a long line,
  // the two differ by design.
  const auto has_long_line = [](std::string_view table) {
    // Read as UTF-16, two bytes may make three of UTF-8, on lines of their own.
    if (table.starts_with("\xFF\xFE") || table.starts_with("\xFE\xFF")) return table.size() > 1300;
    std::size_t start = 0;
    for (std::size_t end; (end = table.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
      if (end - start > 2000) return true;
    }
    return table.size() - start > 2000;
  };
  const bool limits_met = fixed.console.find("too long") != std::string::npos ||
                          fixed.console.find("Too many") != std::string::npos ||
                          has_long_line(abbr) || has_long_line(react) || has_long_line(exch);
  if (check_balance || limits_met) return;
  require(without_total(run.console) == without_total(fixed.console),
          "free format gives other messages", run.console);
  std::vector<std::string> fixed_entries;
  // The section lines, not a row of the same name.
  std::size_t pos = fixed.model.find("\r\nCOLUMNS\r\n") + 2;
  const std::size_t end = fixed.model.find("\r\nRHS\r\n") + 2;
  while (pos < end) {
    pos = fixed.model.find("\r\n", pos) + 2;
    const std::string_view line =
        std::string_view(fixed.model).substr(pos, fixed.model.find("\r\n", pos) - pos);
    if (line.starts_with("    ")) {
      const std::vector<std::string_view> fields = fields_of(line);
      fixed_entries.push_back(std::string(line));
    }
  }
  // The same entries in the same order; where both print a value alike, the
  // same line byte for byte.
  require(entries.size() == fixed_entries.size(), "free format gives other entries", run.model);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::vector<std::string_view> ours = fields_of(entries[i]);
    const std::vector<std::string_view> theirs = fields_of(fixed_entries[i]);
    require(ours[0] == theirs[0] && ours[1] == theirs[1], "free format gives another entry",
            entries[i]);
    require(ours[2] != theirs[2] || entries[i] == fixed_entries[i],
            "free format lays out an entry unlike the fixed one", entries[i]);
  }
}

// Whether `text` is UTF-8 throughout.
bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80                ? 1
                          : c >= 0xC2 && c < 0xE0 ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// The console of an SBML run as the free format's: its "left out" endings
// and the lines of reactions left out dropped, and the line total.
std::string as_free_console(const std::string& console) {
  std::string out;
  std::size_t pos = 0;
  while (pos < console.size()) {
    const std::size_t end = console.find('\n', pos);
    std::string line = console.substr(pos, end - pos);
    pos = end + 1;
    // What SBML can't hold is told after the summary, reaction by reaction.
    if (line.starts_with("Reaction '") && line.ends_with(" - left out of the model")) continue;
    const std::string left_out = " - left out of the model";
    if (line.ends_with(left_out)) line.resize(line.size() - left_out.size());
    out += line + "\n";
  }
  return without_total(out);
}

// SBML on the same tables: a whole UTF-8 document of the line count told,
// and the free format's messages.
void run_sbml(std::string_view abbr, std::string_view react, std::string_view exch,
              bool check_balance) {
  const rxnform_test::conversion_result run = rxnform_test::convert_in_memory(
      abbr, react, exch, check_balance, rxnform::model_format::sbml);
  require(run.status == 0, "SBML status is not 0", run.console);
  check_console(run.console);
  require(run.model.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") &&
              run.model.ends_with("  </model>\n</sbml>\n"),
          "SBML document cut short", run.model);
  require(is_utf8(run.model), "SBML that is no UTF-8", run.model);
  require(run.model.find('\0') == std::string::npos, "NUL byte in the SBML");
  const auto lines = std::count(run.model.begin(), run.model.end(), '\n');
  require(
      run.console.find("Total " + std::to_string(lines) + " lines written") != std::string::npos,
      "SBML line total does not match", run.console);
  const rxnform_test::conversion_result free = rxnform_test::convert_in_memory(
      abbr, react, exch, check_balance, rxnform::model_format::free_mps);
  require(as_free_console(run.console) == without_total(free.console),
          "SBML gives other messages than the free format", run.console);
}

void run_once(std::string_view abbr, std::string_view react, std::string_view exch,
              bool check_balance) {
  const rxnform_test::conversion_result run =
      rxnform_test::convert_in_memory(abbr, react, exch, check_balance);
  require(run.status == 0, "status is not 0", run.console);
  check_console(run.console);
  check_model(run.model, run.console, as_read(abbr), as_read(react), as_read(exch));
  run_free(abbr, react, exch, check_balance, run);
  run_sbml(abbr, react, exch, check_balance);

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
