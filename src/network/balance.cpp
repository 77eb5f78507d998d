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

namespace {

void say_balance_item(console& messages, std::string_view name, double sum) {
  char number[kBalanceSumChars];
  messages.add(msg::kBalanceItem, name, std::string_view(number, format_balance_sum(sum, number)));
}

}  // namespace

bool element_sums::test(int line_number, console& messages) const {
  bool balanced = true;
  // A sum that is not a number is outside the tolerance but exceeds nothing,
  // so it makes the reaction unbalanced without an item of its own.
  for (double s : sum) balanced = balanced && std::fabs(s) <= kBalanceTolerance;
  if (balanced) return true;

  messages.add(msg::kInequalBalance, line_number);
  for (int e = 0; e < kElementCount; ++e) {
    if (std::fabs(sum[e]) > kBalanceTolerance)
      say_balance_item(messages, kElementSymbols[e], sum[e]);
  }
  messages.add(msg::kInequalBalanceEnd);
  messages.end();
  return false;
}

bool whole_element_sums::test(int line_number, console& messages) const {
  // The sums of the elements in the list's order: the thirteen, then those
  // beyond them that a term added to.
  auto for_each_sum = [this](auto visit) {
    for (int e = 0; e < kElementCount; ++e) visit(e, sum[e]);
    for (int e = kElementCount; e < kAllElementCount; ++e) {
      if ((touched[e / 64] >> (e % 64) & 1) != 0) visit(e, other_sum[e]);
    }
  };
  // A sum that is not a number is off balance, as in element_sums::test.
  bool balanced = !charge_known || std::fabs(charge) <= kBalanceTolerance;
  for_each_sum([&](int, double s) { balanced = balanced && std::fabs(s) <= kBalanceTolerance; });
  if (balanced) return true;

  messages.add(msg::kInequalBalance, line_number);
  for_each_sum([&](int e, double s) {
    if (std::fabs(s) > kBalanceTolerance) say_balance_item(messages, kAllElementSymbols[e], s);
  });
  if (charge_known && std::fabs(charge) > kBalanceTolerance) {
    say_balance_item(messages, "charge", charge);
  }
  messages.add(msg::kInequalBalanceEnd);
  messages.end();
  return false;
}

}  // namespace rxnform
