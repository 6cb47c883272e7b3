// BuildSummary, the summary of one review, for one pupil and one sub-topic
// among 10,000, 100,000 and 1,000,000 stored task results of many pupils.
// The pupil's own results are the same at every size (100 results: ten
// tasks in each of five exercises of the chosen sub-topic and of five of
// another); every other pupil has 100 results in the same ten exercises.
//
// summary/kv/N is BuildSummary as built: the verdicts counted by the key
// on pupil and exercise. summary/ukk/N is the same first pass followed by
// the verdicts counted by the key on the exercise alone, passing the other
// pupils' results by, which gives the same verdicts (a test shows it) but
// reads every result of each exercise. The goal: summary/kv at 1,000,000
// within 2 x its time at 10,000.
//
// The results file grows in one scratch directory from size to size
// (KV_BENCH_SCRATCH, else /dev/shm/kv-bench: ADD flushes every record, which
// costs nothing there) and is removed at the end; 1,000,000 results take
// about 0.9 GB while the run lasts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/files_bench.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/files/statements.h"
#include "tutor/files/stress/workstations.h"
#include "tutor/results/summary.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPupil = 1;
constexpr int kOwnResults = 100;
constexpr int kSubtopic = 11;

std::string FixtureDir() { return kvbench::ScratchDir() + "/review"; }

// Result i of the file: the first kOwnResults are the measured pupil's.
void PutResult(long i) {
  data::REZ.ClearRecord();
  const long k = i < kOwnResults ? i : i - kOwnResults;
  data::REZ.KC = i < kOwnResults ? kPupil : static_cast<int32_t>(2 + k / 100);
  data::REZ.KU = static_cast<int32_t>(101 + (k / 10) % 10);
  data::REZ.KZ = static_cast<int32_t>(k % 10 + 1);
  data::REZ.DATA = 5031996;
  data::REZ.REZ(1) = static_cast<uint8_t>(k % 3 == 0 ? 1 : 0);
  files::ADD(data::REZ);
}

std::vector<files::DataFile*> Used() { return {&data::TEM, &data::PTE, &data::UPR, &data::REZ, &data::REE}; }

// The catalogue (topic 1, sub-topics 11 with exercises 101-105 and 12 with
// 106-110) and `records` results, all files open for shared use as on a
// workstation.
void EnsureResults(long records) {
  static stress::RealMachine machine;
  static long have = -1;
  if (have > records) have = -1;  // a smaller size after a larger one: start again
  if (have < 0) {
    for (files::DataFile* f : Used())
      if (f->is_open()) files::CLOSE(*f);
    fs::remove_all(FixtureDir());
    fs::create_directories(FixtureDir() + "/DAT");
    fs::current_path(FixtureDir());
    for (files::DataFile* f : Used()) files::CREATE(*f);
    data::TEM.ClearRecord();
    data::TEM.KT = 1;
    files::ADD(data::TEM);
    for (int kp : {11, 12}) {
      data::PTE.ClearRecord();
      data::PTE.KT = 1;
      data::PTE.KP = kp;
      files::ADD(data::PTE);
    }
    for (int ku = 101; ku <= 110; ++ku) {
      data::UPR.ClearRecord();
      data::UPR.KP = ku <= 105 ? 11 : 12;
      data::UPR.KU = ku;
      files::ADD(data::UPR);
    }
    for (files::DataFile* f : Used()) {
      files::CLOSE(*f);
      files::SHARE(*f);
    }
    have = 0;
  }
  for (; have < records; ++have) PutResult(have);
  data::State().CurPupil = kPupil;
  data::State().CurTopic = 1;
  data::State().CurSubtopic = kSubtopic;
}

// The verdicts counted through REZ:UKK: every result of the exercise from
// its first on, other pupils' passed by, up to the first of the pupil's
// results of another exercise.
void VerdictsByExercise(data::ReeFile& ree) {
  files::SET(ree);
  for (;;) {
    files::NEXT(ree);
    if (files::ERRORCODE() != 0) break;
    const int32_t exercise = ree.KU;
    int count = 0, right = 0;
    data::REZ.ClearRecord();
    data::REZ.KU = exercise;
    files::SET(data::REZ.UKK, data::REZ.UKK);
    for (;;) {
      files::NEXT(data::REZ);
      if (files::ERRORCODE() != 0) break;
      if (data::REZ.KC != kPupil) continue;
      if (data::REZ.KU != exercise) break;
      ++count;
      if (results::TaskCredited(data::REZ)) ++right;
    }
    ree.REZZ = right * 2 >= count ? 1 : 0;
    files::PUT(ree);
  }
}

void Summary(benchmark::State& state) {
  EnsureResults(state.range(0));
  for (auto _ : state) results::BuildSummary(data::REE);
  if (files::RECORDS(data::REE) != 5) state.SkipWithError("the summary does not hold the five exercises");
}

void SummaryByExercise(benchmark::State& state) {
  EnsureResults(state.range(0));
  for (auto _ : state) {
    results::SummaryExercises(data::REE);
    VerdictsByExercise(data::REE);
  }
}

// Both at each size before the next, so that the file only grows.
void Register() {
  for (long n : {10000L, 100000L, 1000000L}) {
    benchmark::RegisterBenchmark("summary/kv", Summary)->Arg(n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("summary/ukk", SummaryByExercise)->Arg(n)->Unit(benchmark::kMillisecond);
  }
}

// Milliseconds per iteration of every run, by its name.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0)
        ms[run.benchmark_name()] = 1000 * run.real_accumulated_time / static_cast<double>(run.iterations);
  }
  std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("results built in %s\n", FixtureDir().c_str());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  for (files::DataFile* f : Used())
    if (f->is_open()) files::CLOSE(*f);
  fs::current_path("/");
  fs::remove_all(FixtureDir());

  std::printf("\n%-12s %12s %12s %12s %10s %8s\n", "BuildSummary", "10,000", "100,000", "1,000,000", "1M / 10k", "goal");
  for (const char* name : {"summary/kv", "summary/ukk"}) {
    const std::string base = name;
    auto at = [&](const char* n) {
      auto it = collector.ms.find(base + "/" + n);
      return it == collector.ms.end() ? -1.0 : it->second;
    };
    const double small = at("10000"), middle = at("100000"), large = at("1000000");
    const bool ours = base == "summary/kv";
    if (small > 0 && large > 0) {
      const double ratio = large / small;
      std::printf("%-12s %9.3f ms %9.3f ms %9.3f ms %10.2f %8s  %s\n", name, small, middle, large, ratio,
                  ours ? "<= 2" : "", ours ? (ratio <= 2 ? "met" : "MISSED") : "");
    } else {
      std::printf("%-12s (not run at both 10,000 and 1,000,000)\n", name);
    }
  }
  return 0;
}
