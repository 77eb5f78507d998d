// What the console may receive: each write one or more whole lines, each line
// a message of the catalogue (or of the banner and usage text), a refusal
// together with its reason. A sink that records every write, so the tests see
// the writes themselves and not only the text they add up to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/byte_sink.hpp"
#include "io/messages.hpp"

namespace rxnform_test {

// Whether a console line is an instance of a message of the catalogue: its
// texts in order, the first at the start and the last at the end. A message
// that other pieces finish (the balance report's opening) needs only its
// texts in order.
inline bool is_instance(std::string_view line, const rxnform::message_form& form) {
  std::string_view last = form.texts[form.fields];
  const bool whole = last.ends_with('\n');
  while (last.ends_with('\n')) last.remove_suffix(1);
  if (form.fields == 0) return whole ? line == last : line.starts_with(last);
  if (!line.starts_with(form.texts[0])) return false;
  std::size_t pos = form.texts[0].size();
  for (std::size_t i = 1; i < form.fields; ++i) {
    pos = line.find(form.texts[i], pos);
    if (pos == std::string_view::npos) return false;
    pos += form.texts[i].size();
  }
  if (!whole) return line.find(last, pos) != std::string_view::npos;
  return line.size() >= pos + last.size() && line.ends_with(last);
}

inline bool is_catalogue_line(std::string_view line) {
  for (const rxnform::message_form& form : rxnform::kMessageCatalogue) {
    if (is_instance(line, form)) return true;
  }
  return false;
}

// Records each write apart.
class recording_sink final : public rxnform::byte_sink {
 public:
  void write(std::string_view bytes) override { writes_.emplace_back(bytes); }
  bool finish() override { return true; }
  const std::vector<std::string>& writes() const { return writes_; }
  std::string text() const {
    std::string all;
    for (const std::string& w : writes_) all += w;
    return all;
  }

 private:
  std::vector<std::string> writes_;
};

// What is wrong with the writes, or empty. The banner and the usage text are
// written whole, as they stand.
inline std::string fault_in_writes(const std::vector<std::string>& writes) {
  const std::string_view refusal = rxnform::msg::kCantOpenFiles.texts[0];
  const rxnform::message<rxnform::name_field>& banner = rxnform::msg::kBanner;
  for (const std::string& write : writes) {
    if (write == rxnform::msg::kUsage.texts[0]) continue;
    if (write.starts_with(banner.texts[0]) && write.ends_with(banner.texts[1])) continue;
    if (write.empty() || !write.ends_with('\n')) return "a write that is no whole line: " + write;
    if (write == refusal) return "a refusal written apart from its reason";
    std::size_t pos = 0;
    while (pos < write.size()) {
      const std::size_t end = write.find('\n', pos);
      const std::string_view line = std::string_view(write).substr(pos, end - pos);
      pos = end + 1;
      if (!line.empty() && !is_catalogue_line(line)) return "a line of no message: " + write;
    }
  }
  return {};
}

}  // namespace rxnform_test
