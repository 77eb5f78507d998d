#include "inputs.hpp"

#include <cstdint>
#include <vector>

namespace rxnform_bench {

namespace {

// A small fixed generator, so every run and every machine sees the same input.
class lcg {
 public:
  explicit lcg(std::uint64_t seed) : state_(seed) {}
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint64_t state_;
};

constexpr int kMetabolites = 1000;
constexpr int kReactions = 2000;
constexpr int kExchanges = 500;
constexpr std::size_t kLine = 2047;

// Two-character names: 1000 of the 62 x 62 letter-and-digit pairs.
std::string short_name(int i) {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  return {kAlphabet[i / 62 % 26], kAlphabet[i % 62]};
}

std::string full_formula(lcg& random) {
  static const char* const kSymbols[] = {"C",  "O", "H", "N", "P",  "S", "Co",
                                         "Fe", "K", "X", "R", "Na", "Se"};
  std::string formula;
  for (const char* symbol : kSymbols) formula += symbol + std::to_string(1 + random.below(30));
  return formula;
}

// Reaction r as a line of at most kLine characters: terms as `propose`
// makes them while they fit, `accepted` told of each one taken, and an arrow
// once the line is half full.
template <typename Propose, typename Accepted>
std::string full_line(int r, Propose propose, Accepted accepted) {
  std::string line = "R" + std::to_string(r);
  bool arrow = false;
  while (true) {
    if (!arrow && line.size() >= kLine / 2) {
      line += " -->";
      arrow = true;
    }
    const std::string term = propose();
    if (line.size() + term.size() > kLine) break;
    accepted();
    line += term;
  }
  return line + "\n";
}

}  // namespace

network worst_case() {
  lcg random(1);
  network net;
  for (int i = 0; i < kMetabolites; ++i) {
    net.metabolites += short_name(i) + " " + full_formula(random) + "\n";
  }
  int next = 0;  // walks the whole table, line after line
  for (int r = 0; r < kReactions; ++r) {
    net.reactions += full_line(
        r, [&] { return " " + short_name(next); }, [&] { next = (next + 1) % kMetabolites; });
  }
  for (int x = 0; x < kExchanges; ++x) {
    std::string name = short_name(x);
    net.exchanges += "EX_" + name + "(e) [e] " + name + " <==> -10 1000\n";
  }
  return net;
}

network distinct_terms() {
  lcg random(3);
  network net;
  // Names of five to eight characters, so every look-up compares whole
  // words, drawn at random: no two neighbouring terms share a cache line.
  std::vector<std::string> names;
  for (int i = 0; i < kMetabolites; ++i) {
    std::string name = "m" + std::to_string(i);
    while (name.size() < 5 + static_cast<std::size_t>(i % 4))
      name += static_cast<char>('a' + i % 26);
    names.push_back(name);
    net.metabolites += name + " " + full_formula(random) + "\n";
  }
  static const char* const kCoefficients[] = {"", "", "(2) ", "(0.5) "};
  std::vector<int> last_line(kMetabolites, -1);
  for (int r = 0; r < kReactions; ++r) {
    int m = 0;
    auto propose = [&] {
      do m = random.below(kMetabolites);
      while (last_line[m] == r);  // each metabolite once a line
      return std::string(" + ") + kCoefficients[random.below(4)] + names[m];
    };
    net.reactions += full_line(r, propose, [&] { last_line[m] = r; });
  }
  for (int x = 0; x < kExchanges; ++x) {
    net.exchanges += "EX_" + names[x] + "(e) [e] " + names[x] + " <==> -10 1000\n";
  }
  return net;
}

network realistic() {
  lcg random(2);
  network net;
  // 500 cytosolic metabolites, each again outside the cell under its name
  // with the trailing "e" that the reactions' [e] adds.
  constexpr int kInside = kMetabolites / 2;
  std::vector<std::string> names;
  for (int i = 0; i < kInside; ++i) names.push_back("met" + std::to_string(i));
  auto formula = [&] {
    std::string f = "C" + std::to_string(1 + random.below(20)) + "H" +
                    std::to_string(1 + random.below(40)) + "O" + std::to_string(random.below(12));
    if (random.below(3) == 0) f += "N" + std::to_string(1 + random.below(6));
    if (random.below(4) == 0) f += "P" + std::to_string(1 + random.below(3));
    if (random.below(10) == 0) f += "S";
    return f;
  };
  std::vector<std::string> formulas;
  for (int i = 0; i < kInside; ++i) {
    formulas.push_back(formula());
    net.metabolites += names[i] + " " + formulas[i] + "\n";
  }
  for (int i = 0; i < kInside; ++i) net.metabolites += names[i] + "e " + formulas[i] + "\n";

  static const char* const kCoefficients[] = {"", "", "", "(2) ", "(0.5) ", "(3) ", "(1.5) "};
  for (int r = 0; r < kReactions; ++r) {
    int terms = 2 + random.below(7);
    std::vector<int> chosen;
    while (static_cast<int>(chosen.size()) < terms) {
      int m = random.below(kInside);
      bool seen = false;
      for (int c : chosen) seen = seen || c == m;
      if (!seen) chosen.push_back(m);
    }
    bool transport = random.below(8) == 0;
    std::string line = "RXN" + std::to_string(r) + (transport ? " [c] " : " ");
    int substrates = 1 + random.below(terms - 1);
    for (int t = 0; t < terms; ++t) {
      if (t == substrates)
        line += random.below(3) == 0 ? " <==> " : " --> ";
      else if (t > 0)
        line += " + ";
      line += kCoefficients[random.below(7)];
      int m = chosen[t];
      line += names[m];
      if (random.below(6) == 0) line += random.below(2) == 0 ? "[e]" : "[c]";
    }
    net.reactions += line + "\n";
  }
  for (int x = 0; x < kExchanges; ++x) {
    const std::string& name = names[x];
    net.exchanges += "EX_" + name + "(e) [e] " + name + " <==> " +
                     std::to_string(-random.below(20)) + " " +
                     std::to_string(100 + random.below(900)) + "\n";
  }
  return net;
}

network genome_scale(int scale) {
  lcg random(4);
  network net;
  const int metabolites = 8400 * scale;
  const int reactions = 13000 * scale;
  // Ids as the field writes them: a stem, a number, a compartment suffix.
  // Metabolites come in groups of four of one formula and charge (isomers,
  // or one compound in four compartments), so a reaction that turns each of
  // its substrates into another of its group is balanced, as most are.
  static const char* const kStems[] = {"MAM", "glc__D", "atp", "nadph", "acald", "fa_chain"};
  static const char* const kSuffixes[] = {"_c", "_m", "_r", "_x", "_e"};
  constexpr int kGroup = 4;
  std::vector<std::string> names;
  net.metabolites = "obj\n";
  std::string formula;
  for (int i = 0; i < metabolites; ++i) {
    std::string name = kStems[i % 6] + std::to_string(i) + kSuffixes[random.below(5)];
    while (name.size() < 9) name += 'x';
    names.push_back(name.substr(0, 20));
    if (i % kGroup == 0) {
      formula = "C" + std::to_string(1 + random.below(40)) + "H" +
                std::to_string(1 + random.below(80)) + "O" + std::to_string(random.below(20)) +
                "N" + std::to_string(random.below(8)) + "P" + std::to_string(random.below(3)) +
                " " + std::to_string(random.below(5) - 2);
    }
    net.metabolites += names.back() + " " + formula + "\n";
  }
  static const char* const kCoefficients[] = {"", "", "", "(2) ", "(0.5) ", "(0.000223) "};
  for (int r = 0; r < reactions; ++r) {
    const int pairs = 1 + random.below(3);  // two, four or six terms
    const bool balanced = random.below(10) != 0;
    std::vector<std::string> substrates, products;
    for (int p = 0; p < pairs; ++p) {
      const std::string coefficient = kCoefficients[random.below(6)];
      const int m = random.below(metabolites);
      const int other = balanced ? m / kGroup * kGroup + (m + 1 + random.below(kGroup - 1)) % kGroup
                                 : random.below(metabolites);
      substrates.push_back(coefficient + names[m]);
      products.push_back(coefficient + names[std::min(other, metabolites - 1)]);
    }
    std::string line = "HMR_" + std::to_string(r) + " ";
    for (std::size_t t = 0; t < substrates.size(); ++t) line += (t ? " + " : "") + substrates[t];
    line += random.below(3) == 0 ? " <==> " : " --> ";
    for (std::size_t t = 0; t < products.size(); ++t) line += (t ? " + " : "") + products[t];
    net.reactions += line + "\n";
  }
  for (int i = 4; i < metabolites; i += 5) {
    const std::string part = names[i].substr(0, names[i].size() - 1);
    net.exchanges += "EX_" + part + "(e) [e] " + part + " <==> -1000 1000\n";
  }
  return net;
}

}  // namespace rxnform_bench
