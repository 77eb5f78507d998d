#include "network/balance.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace rxnform {

std::size_t format_balance_sum(double sum, char (&out)[kBalanceSumChars]) {
  auto result = std::to_chars(out, out + kBalanceSumChars, sum, std::chars_format::fixed, 2);
  const std::string_view printed(out, static_cast<std::size_t>(result.ptr - out));
  if (printed != "-0.00") return printed.size();
  constexpr std::string_view kZero = "0.00";
  kZero.copy(out, kZero.size());
  return kZero.size();
}

bool element_sums::test(int line_number, console& messages) const {
  bool balanced = true;
  // A sum that is not a number is outside the tolerance but exceeds nothing,
  // so it makes the reaction unbalanced without an item of its own.
  for (double s : sum) balanced = balanced && std::fabs(s) <= kBalanceTolerance;
  if (balanced) return true;

  // The report is assembled here, not from the heap, so it can't fail.
  char report[64 + kElementCount * (kBalanceSumChars + 4)];
  std::size_t length = 0;
  auto put = [&](std::string_view text) {
    text.copy(report + length, text.size());
    length += text.size();
  };
  put("Inequal balance in line ");
  length = static_cast<std::size_t>(
      std::to_chars(report + length, report + sizeof report, line_number).ptr - report);
  put(" ( ");
  for (int e = 0; e < kElementCount; ++e) {
    if (std::fabs(sum[e]) > kBalanceTolerance) {
      char number[kBalanceSumChars];
      put(kElementSymbols[e]);
      put("=");
      put(std::string_view(number, format_balance_sum(sum[e], number)));
      put(" ");
    }
  }
  put(")\n");
  messages.say(std::string_view(report, length));
  return false;
}

}  // namespace rxnform
