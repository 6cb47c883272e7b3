// Runs the data-file benchmarks and prints, after Google Benchmark's own
// table, the ratios between the layer and its peers measured in this run.
//
// The sides of one comparison run interleaved in rounds (KV, peer, peer,
// KV, peer, peer, ...) on the same files and disk, so that a swing of the
// machine or of the disk's flush time hits every side alike; a ratio is
// taken from the medians of the rounds, never from a summary row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/files_bench.h"
#include "bench/verdicts.h"

namespace kvbench {
namespace {

using Setup = void (*)(benchmark::internal::Benchmark*);

// Wall time decides when MinTime is reached: an ADD waits for its flush, and CPU time would leave
// that wait out.
void AddSetup(benchmark::internal::Benchmark* b) { b->MinTime(AddSeconds())->UseRealTime(); }
void LookupSetup(benchmark::internal::Benchmark* b) { b->UseRealTime(); }
void ScanSetup(benchmark::internal::Benchmark* b) {
  b->MinTime(1.0)->Unit(benchmark::kMillisecond)->UseRealTime();
}
// The fixed count gives the percentile a known sample: 400 waits a round, 2000 over the default
// five rounds.
void ContendSetup(benchmark::internal::Benchmark* b) {
  b->Iterations(400)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
// One long operation per round; the repetition that a median needs comes from the rounds.
void OnceSetup(benchmark::internal::Benchmark* b) {
  b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// `name` + "/" + a side must equal the name given to AddPeer, as in "add/grup" + "kv" =
// "add/grup/kv".
struct Comparison {
  const char* name;
  std::vector<const char*> sides;  // in this order in every round
  Setup setup;
};

// Every comparison of the run, in the order they run.
const std::vector<Comparison>& Comparisons() {
  static const std::vector<Comparison> c{
      {"add/grup", {"kv", "sqlite_wal_full", "raw_append", "raw_overwrite", "sqlite_rollback_full"},
       AddSetup},
      {"add/rezr", {"kv", "sqlite_wal_full", "raw_append", "raw_overwrite", "sqlite_rollback_full"},
       AddSetup},
      {"get/grup", {"kv", "sqlite_indexed"}, LookupSetup},
      {"scan/grup", {"kv", "sqlite_ordered"}, ScanSetup},
      {"build/rezr", {"kv", "sqlite_create_index"}, OnceSetup},
      {"empty/rezr", {"kv", "sqlite_delete_from"}, OnceSetup},
      {"contend/grup", {"kv"}, ContendSetup},
  };
  return c;
}

// The names here carry no round, as they are matched against rows already passed through BaseName.
// contend/grup has no entry because it has no peer; its goal is the limit it passes to AddTimes.
const std::vector<RatioGoal>& Goals() {
  static const std::vector<RatioGoal> g{
      {"ADD GRUP / SQLite WAL+FULL", "add/grup/kv", "add/grup/sqlite_wal_full", 1.2},
      {"ADD GRUP / raw append+fdatasync", "add/grup/kv", "add/grup/raw_append", 0.9},
      {"ADD GRUP / raw overwrite+fdatasync", "add/grup/kv", "add/grup/raw_overwrite", 0.9},
      {"ADD REZR / SQLite WAL+FULL", "add/rezr/kv", "add/rezr/sqlite_wal_full", 1.2},
      {"ADD REZR / raw append+fdatasync", "add/rezr/kv", "add/rezr/raw_append", 0.9},
      {"ADD REZR / raw overwrite+fdatasync", "add/rezr/kv", "add/rezr/raw_overwrite", 0.9},
      {"GET by unique key / SQLite indexed lookup", "get/grup/kv", "get/grup/sqlite_indexed", 3},
      {"NEXT scan / SQLite ordered scan", "scan/grup/kv", "scan/grup/sqlite_ordered", 1},
      {"BUILD 4 keys / SQLite CREATE INDEX x4", "build/rezr/kv", "build/rezr/sqlite_create_index", 2},
      {"EMPTY / SQLite DELETE FROM", "empty/rezr/kv", "empty/rezr/sqlite_delete_from", 50},
  };
  return g;
}

struct Times {
  std::string what;
  std::vector<double> seconds;
  double limit;
};

std::vector<Times>& AllTimes() {
  static std::vector<Times> t;
  return t;
}

// A function-local static, built on first use: AddPeer is called from namespace-scope initialisers
// of other translation units, whose order relative to this one is not fixed.
std::map<std::string, Body>& Peers() {
  static std::map<std::string, Body> p;
  return p;
}

// Cut off again by BaseName, so "add/grup/kv/round:3" counts as "add/grup/kv"; a name without the
// tag stays whole.
constexpr const char* kRoundTag = "/round:";

// The registered name without its round.
std::string BaseName(const std::string& name) { return name.substr(0, name.find(kRoundTag)); }

// The round loop must stay outside the loop over sides: registration order is what interleaves the
// sides. Swapping the two would run all rounds of one side together.
void RegisterRounds() {
  for (const Comparison& c : Comparisons()) {
    for (int round = 1; round <= Rounds(); ++round) {
      for (const char* side : c.sides) {
        std::string name = std::string(c.name) + "/" + side;
        auto peer = Peers().find(name);
        // A side that nobody registered is left out rather than failing the run.
        if (peer == Peers().end()) continue;
        std::string full = name + kRoundTag + std::to_string(round);
        c.setup(benchmark::RegisterBenchmark(full.c_str(), peer->second));
      }
    }
  }
}

// Keeps seconds per iteration of every run next to the console output.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A run ended by SkipWithError must not enter a median, and zero iterations would divide by
      // zero below.
      if (run.error_occurred || run.iterations == 0) continue;
      // The accumulated time is in seconds over all iterations, whatever Unit the console shows.
      // function_name leaves out suffixes such as "/real_time", so only the round has to be cut.
      // Aggregate rows are marked here so that they can be told from measured runs.
      rows.push_back({BaseName(run.run_name.function_name),
                      run.real_accumulated_time / static_cast<double>(run.iterations),
                      run.run_type == Run::RT_Aggregate});
    }
  }
  std::vector<Row> rows;
};

// Seconds per iteration in a unit that suits them ("269 us", "118 ms").
std::string Time(double s) {
  const char* unit = "s";
  // 0.000269 prints as "269 us" and 0.118 as "118 ms"; exactly 1e-3 is already "1 ms".
  if (s < 1e-3) s *= 1e6, unit = "us";
  else if (s < 1) s *= 1e3, unit = "ms";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g %s", s, unit);
  return buf;
}

void PrintVerdicts(const std::vector<Row>& rows) {
  std::printf("\n%-44s %10s %10s %5s %8s %6s  %s\n", "speed of the layer over its peer", "ours",
              "peer", "runs", "ratio", "goal", "");
  int missed = 0;
  for (const Verdict& v : Judge(rows, Goals())) {
    if (v.outcome == Outcome::kNotRun) {
      std::printf("%-44s %10s %10s %5s %8s %6.2f  %s\n", v.what.c_str(), "-", "-", "-", "-", v.goal,
                  OutcomeText(v.outcome));
      continue;
    }
    if (v.outcome == Outcome::kMissed) ++missed;
    std::printf("%-44s %10s %10s %2zu/%-2zu %8.2f %6.2f  %s\n", v.what.c_str(), Time(v.ours).c_str(),
                Time(v.peer).c_str(), v.ours_runs, v.peer_runs, v.ratio, v.goal, OutcomeText(v.outcome));
  }
  std::printf("(ours, peer: medians of the rounds, seconds per iteration)\n");
  for (const Times& t : AllTimes()) {
    // Sorted in a copy, for the percentile index and for back() as the maximum.
    std::vector<double> v = t.seconds;
    std::sort(v.begin(), v.end());
    Outcome o = AtMost(v, t.limit);
    if (o == Outcome::kMissed) ++missed;
    if (v.empty()) {
      std::printf("%s: %s\n", t.what.c_str(), OutcomeText(o));
      continue;
    }
    // For 400 samples this is index 396, with three larger values above it; a single sample is its
    // own p99.
    double p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    std::printf("%s (%zu): median %s, p99 %s, max %s; max <= %s %s\n", t.what.c_str(), v.size(),
                Time(Median(v)).c_str(), Time(p99).c_str(), Time(v.back()).c_str(),
                Time(t.limit).c_str(), OutcomeText(o));
  }
  std::printf("%d goal(s) missed in this run\n", missed);
}

}  // namespace

// A second body under the same name replaces the first.
bool AddPeer(const std::string& name, Body body) {
  Peers()[name] = std::move(body);
  return true;
}

// Called from inside a benchmark body, once per call of that body. Later rounds append to the
// entry with the same `what`, and the limit of the first call stays in force.
void AddTimes(const std::string& what, std::vector<double> seconds, double limit) {
  for (Times& t : AllTimes()) {
    if (t.what != what) continue;
    t.seconds.insert(t.seconds.end(), seconds.begin(), seconds.end());
    return;
  }
  AllTimes().push_back({what, std::move(seconds), limit});
}

}  // namespace kvbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // These calls also create both directories and throw on a bad count, before any benchmark has
  // started.
  std::printf("files: %s, fixtures built in %s, %ld records, %d rounds\n", kvbench::BenchDir().c_str(),
              kvbench::ScratchDir().c_str(), kvbench::Records(), kvbench::Rounds());
  kvbench::RegisterRounds();
  kvbench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  // Must follow the run: the collector's rows and the lists of AddTimes are filled only while
  // benchmarks execute.
  kvbench::PrintVerdicts(collector.rows);
  // Missed goals are printed but do not change the exit status.
  return 0;
}
