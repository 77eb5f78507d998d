// Times rxnform at the tables' capacity against two physical-limit proxies
// for the same work: reading the three inputs and writing a file of the
// model's size through the page cache. The copy proxy cats the inputs to
// /dev/null, then cats a model of the same size into a new file renamed onto
// the last one's copy; the honest proxy (honest_proxy.c) reads the inputs and
// writes the model's bytes made in memory into a new file beside the model,
// renamed onto it, as rxnform does. Runs alternate, so all see the same
// machine noise; medians are printed with their ratios and rxnform's peak
// resident memory.
//   usage: rxnform_bench RXNFORM [WORK_DIR] [RUNS]
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "inputs.hpp"

namespace {

namespace fs = std::filesystem;

struct process_cost {
  double seconds;
  long peak_kib;
};

// Runs a program with its standard output sent to `output` and waits for it.
process_cost run(const std::vector<std::string>& argv, const std::string& output) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(127);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  return {seconds, usage.ru_maxrss};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs rxnform with `options` on `net`, with the proxies in turn, and
// prints a row of medians.
void measure(const std::string& label, rxnform_bench::network net, const std::string& rxnform,
             const std::vector<std::string>& options, const fs::path& dir, int runs) {
  const fs::path abbr = dir / (label + "_metabolites.txt");
  const fs::path react = dir / (label + "_reactions.txt");
  const fs::path exch = dir / (label + "_exchanges.txt");
  const fs::path model = dir / (label + ".mps");
  const fs::path reference = dir / (label + "_reference.mps");
  const fs::path copy = dir / (label + "_copy.mps");
  const fs::path fresh = dir / (label + "_copy.mps.new");
  write(abbr, net.metabolites);
  write(react, net.reactions);
  write(exch, net.exchanges);
  // A child's peak memory counts what it shares of this process before its
  // exec: the inputs' strings go, and their pages with them.
  net = {};
  malloc_trim(0);
  std::vector<std::string> convert = {rxnform};
  convert.insert(convert.end(), options.begin(), options.end());
  convert.insert(convert.end(), {abbr, react, exch, model});
  run(convert, "/dev/null");  // the model the proxy copies, and a warm page cache
  fs::copy_file(model, reference, fs::copy_options::overwrite_existing);

  const fs::path honest_model = dir / (label + "_honest.mps");
  fs::copy_file(model, honest_model, fs::copy_options::overwrite_existing);
  const std::vector<std::string> honest_run = {RXNFORM_HONEST_PROXY,
                                               abbr,
                                               react,
                                               exch,
                                               honest_model,
                                               std::to_string(fs::file_size(reference))};

  std::vector<double> ours, proxy, honest;
  long peak = 0;
  for (int i = 0; i < runs; ++i) {
    process_cost cost = run(convert, "/dev/null");
    ours.push_back(cost.seconds);
    peak = std::max(peak, cost.peak_kib);
    honest.push_back(run(honest_run, "/dev/null").seconds);
    double read = run({"cat", abbr, react, exch}, "/dev/null").seconds;
    // Written as rxnform writes its model: into a new file, renamed onto the
    // old one, whose pages are then dropped rather than written back.
    double written = run({"cat", reference}, fresh).seconds;
    const auto renamed = std::chrono::steady_clock::now();
    fs::rename(fresh, copy);
    written += std::chrono::duration<double>(std::chrono::steady_clock::now() - renamed).count();
    proxy.push_back(read + written);
  }
  double ours_median = median(ours);
  double proxy_median = median(proxy);
  double honest_median = median(honest);
  // Time per model line: the measure of linear growth.
  std::ifstream text(model, std::ios::binary);
  const auto lines = std::count(std::istreambuf_iterator<char>(text), {}, '\n');
  std::printf(
      "| %-17s | %8.1f MB | %9.1f ms | %9.1f ms | %5.2f | %9.1f ms | %5.2f | %6.1f ns | %6.1f MB "
      "|\n",
      label.c_str(), static_cast<double>(fs::file_size(model)) / 1e6, ours_median * 1e3,
      proxy_median * 1e3, ours_median / proxy_median, honest_median * 1e3,
      ours_median / honest_median, ours_median * 1e9 / static_cast<double>(lines),
      static_cast<double>(peak) / 1024);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rxnform_bench RXNFORM [WORK_DIR] [RUNS]\n");
    return 2;
  }
  const std::string rxnform = fs::absolute(argv[1]);
  const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "rxnform-bench";
  const int runs = argc > 3 ? std::stoi(argv[3]) : 15;
  fs::create_directories(dir);
  std::printf("medians of %d alternating runs\n", runs);
  // Two limits: a copy of a finished model (cat, reading it), and the honest
  // one, which writes the model's bytes made in memory (honest_proxy.c).
  std::printf(
      "| input             | model file  | rxnform      | copy proxy   | ratio | honest proxy | "
      "ratio | per line  | peak RSS  |\n");
  std::printf(
      "|-------------------|-------------|--------------|--------------|-------|--------------|--"
      "-----|-----------|-----------|\n");
  const std::vector<std::string> fixed;
  const std::vector<std::string> free = {"--free"};
  const std::vector<std::string> sbml = {"--sbml"};
  measure("worst-case", rxnform_bench::worst_case(), rxnform, fixed, dir, runs);
  measure("distinct", rxnform_bench::distinct_terms(), rxnform, fixed, dir, runs);
  measure("realistic", rxnform_bench::realistic(), rxnform, fixed, dir, runs);
  measure("worst-case --free", rxnform_bench::worst_case(), rxnform, free, dir, runs);
  measure("distinct --free", rxnform_bench::distinct_terms(), rxnform, free, dir, runs);
  measure("realistic --free", rxnform_bench::realistic(), rxnform, free, dir, runs);
  measure("worst-case --sbml", rxnform_bench::worst_case(), rxnform, sbml, dir, runs);
  measure("distinct --sbml", rxnform_bench::distinct_terms(), rxnform, sbml, dir, runs);
  measure("realistic --sbml", rxnform_bench::realistic(), rxnform, sbml, dir, runs);
  // Human-GEM's size and ten times it: time per line and memory grow linearly.
  measure("Human-GEM --free", rxnform_bench::genome_scale(1), rxnform, free, dir, runs);
  measure("10x Human-GEM", rxnform_bench::genome_scale(10), rxnform, free, dir, runs);
  measure("Human-GEM --sbml", rxnform_bench::genome_scale(1), rxnform, sbml, dir, runs);
  measure("10x H-GEM --sbml", rxnform_bench::genome_scale(10), rxnform, sbml, dir, runs);
  return 0;
}
