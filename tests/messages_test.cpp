// The README's table of console messages lists every message of the
// catalogue, each once, as the program prints it, and nothing else.
#include "io/messages.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A message as the README shows it: its fields by their placeholders, with
// no line break at the end. The balance report's opening stands for the
// whole report.
std::string shown(const rxnform::message_form& form) {
  std::string text(form.texts[0]);
  for (std::size_t i = 0; i < form.fields; ++i) {
    text += form.shown_as[i];
    text += form.texts[i + 1];
  }
  if (!text.ends_with('\n')) text += "C=x O=y ... )";
  while (text.ends_with('\n')) text.pop_back();
  return text;
}

// The first cells of the table under "## Console messages".
std::multiset<std::string> readme_messages() {
  std::ifstream in(RXNFORM_SOURCE_DIR "/README.md");
  EXPECT_TRUE(in.good()) << "can't read " RXNFORM_SOURCE_DIR "/README.md";
  std::multiset<std::string> messages;
  std::string line;
  bool in_section = false;
  int row = 0;
  while (std::getline(in, line)) {
    if (line.starts_with("## ")) in_section = line == "## Console messages";
    if (!in_section || !line.starts_with("| ")) continue;
    if (++row == 1) continue;  // the heading; the rule under it starts "|-"
    messages.insert(line.substr(2, line.find(" |", 2) - 2));
  }
  return messages;
}

TEST(Messages, ReadmeTableListsTheCatalogue) {
  std::multiset<std::string> catalogue;
  for (const rxnform::message_form& form : rxnform::kMessageCatalogue) {
    catalogue.insert(shown(form));
  }
  const std::multiset<std::string> readme = readme_messages();
  for (const std::string& message : catalogue) {
    EXPECT_EQ(readme.count(message), 1U) << "in the README's table: " << message;
  }
  for (const std::string& message : readme) {
    EXPECT_EQ(catalogue.count(message), 1U) << "in the catalogue: " << message;
  }
}

// The lines of the test sources, with the C escapes of quotes and line
// breaks undone, so a message reads in them as the program prints it.
std::vector<std::string> test_source_lines() {
  std::vector<std::string> lines;
  const std::filesystem::path tests = RXNFORM_SOURCE_DIR "/tests";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tests)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".cpp" && extension != ".hpp" && extension != ".inc" && extension != ".sh") {
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::string plain;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          plain += line[++i];
        } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
          plain += '\n';
          ++i;
        } else {
          plain += line[i];
        }
      }
      lines.push_back(plain);
    }
  }
  return lines;
}

// Every message of the catalogue is written out whole in some test, its
// texts in order on one line around its fields, so a test compares the
// program's output with it: a text changed or swapped in the catalogue alone
// fails that test.
TEST(Messages, EveryMessageIsPinnedByATest) {
  const std::vector<std::string> lines = test_source_lines();
  for (const rxnform::message_form& form : rxnform::kMessageCatalogue) {
    bool pinned = false;
    for (const std::string& line : lines) {
      std::size_t pos = 0;
      bool found = true;
      for (std::size_t i = 0; i <= form.fields && found; ++i) {
        std::string_view text = form.texts[i];
        while (text.ends_with('\n') && i == form.fields) text.remove_suffix(1);
        if (text.empty()) continue;
        pos = line.find(text, pos);
        found = pos != std::string::npos;
        if (found) pos += text.size();
      }
      // The catalogue itself is no test.
      if (found && line.find("inline constexpr") == std::string::npos) {
        pinned = true;
        break;
      }
    }
    EXPECT_TRUE(pinned) << "no test writes out the message: " << shown(form);
  }
}

}  // namespace
