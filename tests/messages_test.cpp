// The README's table of console messages lists every message of the
// catalogue, each once, as the program prints it, and nothing else.
#include "io/messages.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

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

}  // namespace
