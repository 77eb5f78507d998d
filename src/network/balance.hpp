// The element balance of one reaction: atoms produced minus atoms consumed,
// per element, summed term by term in double precision.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/console.hpp"
#include "network/metabolites.hpp"

namespace rxnform {

constexpr double kBalanceTolerance = 0.001;

struct element_sums {
  double sum[kElementCount] = {};

  // Adds the atoms of one term: its signed coefficient times each atom count.
  void add_term(const metabolite_table& table, int slot, double signed_coefficient) {
    const metabolite_entry& metabolite = table[slot];
    for (int e = 0; e < kElementCount; ++e)
      sum[e] += signed_coefficient * metabolite.atom_counts[e];
  }
  // True when every sum is within the tolerance; otherwise prints the report
  // naming the line and each element outside it.
  bool test(int line_number, console& messages) const;
};

// The balance of one reaction in every element, and in charge while every
// metabolite of its terms has a charge. The thirteen are summed in place as
// in element_sums; an element beyond them is summed from the first term that
// has it, and only those are looked at: a reaction's sums are made and tested
// once per line (bench/run.sh, Human-GEM).
struct whole_element_sums {
  double sum[kElementCount] = {};
  double other_sum[kAllElementCount];  // from kElementCount on: set once `touched`
  std::uint64_t touched[2] = {};       // a bit per element beyond the thirteen
  double charge = 0;
  bool charge_known = true;  // every term so far has a charge

  void add_term(const whole_metabolite_table& table, int slot, double signed_coefficient) {
    const whole_metabolite_entry& metabolite = table[slot];
    for (int e = 0; e < kElementCount; ++e)
      sum[e] += signed_coefficient * metabolite.atom_counts[e];
    const atom_count* others = table.others().data() + metabolite.first_other;
    for (std::uint32_t i = 0; i < metabolite.other_kinds; ++i) {
      const int e = others[i].element;
      const double atoms = signed_coefficient * others[i].count;
      const std::uint64_t bit = std::uint64_t{1} << (e % 64);
      if ((touched[e / 64] & bit) == 0) {
        touched[e / 64] |= bit;
        other_sum[e] = atoms;
      } else {
        other_sum[e] += atoms;
      }
    }
    if (metabolite.charged) {
      charge += signed_coefficient * metabolite.charge;
    } else {
      charge_known = false;
    }
  }
  // As element_sums::test, with the elements in their list's order and then
  // the charge, when it is known, as one more item.
  bool test(int line_number, console& messages) const;
};

// Room for a sum as the report prints it: the largest double has 309 digits
// before the point.
constexpr std::size_t kBalanceSumChars = 320;

// Writes a sum as the balance report shows it: two decimals, rounded to
// nearest, and without a minus sign when it rounds to zero. Returns the
// number of characters written.
std::size_t format_balance_sum(double sum, char (&out)[kBalanceSumChars]);

}  // namespace rxnform
