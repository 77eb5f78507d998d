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

  messages.add(msg::kInequalBalance, line_number);
  for (int e = 0; e < kElementCount; ++e) {
    if (std::fabs(sum[e]) > kBalanceTolerance) {
      char number[kBalanceSumChars];
      messages.add(msg::kBalanceItem, kElementSymbols[e],
                   std::string_view(number, format_balance_sum(sum[e], number)));
    }
  }
  messages.add(msg::kInequalBalanceEnd);
  messages.end();
  return false;
}

}  // namespace rxnform
