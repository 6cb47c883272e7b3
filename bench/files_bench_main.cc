// Runs the data-file benchmarks and prints, after Google Benchmark's own
// table, the ratios between the layer and its peers measured in this run.
// Only such ratios mean anything on a noisy machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/files_bench.h"

namespace kvbench {
namespace {

struct Ratio {
  std::string what, ours, peer;
  double goal;
};

std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> r;
  return r;
}

// Keeps seconds per iteration of every run next to the console output.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }
  std::map<std::string, double> seconds;
};

}  // namespace

void AddRatio(const std::string& what, const std::string& ours, const std::string& peer,
              double goal) {
  Ratios().push_back({what, ours, peer, goal});
}

}  // namespace kvbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("files: %s, fixtures built in %s, %ld records\n", kvbench::BenchDir().c_str(),
              kvbench::ScratchDir().c_str(), kvbench::Records());
  kvbench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  std::printf("\n%-44s %10s %8s  %s\n", "speed of the layer over its peer", "ratio", "goal", "");
  int missed = 0;
  for (const auto& r : kvbench::Ratios()) {
    auto o = collector.seconds.find(r.ours);
    auto p = collector.seconds.find(r.peer);
    if (o == collector.seconds.end() || p == collector.seconds.end() || o->second <= 0) {
      std::printf("%-44s %10s %8.2f  (not run)\n", r.what.c_str(), "-", r.goal);
      continue;
    }
    double ratio = p->second / o->second;
    bool met = ratio >= r.goal;
    if (!met) ++missed;
    std::printf("%-44s %10.2f %8.2f  %s\n", r.what.c_str(), ratio, r.goal, met ? "met" : "MISSED");
  }
  std::printf("%d goal(s) missed in this run\n", missed);
  return 0;
}
