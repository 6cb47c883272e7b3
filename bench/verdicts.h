// What a benchmark run concludes: the ratio of each comparison, taken from
// the median of its rounds, and whether it reaches its goal. Kept apart
// from Google Benchmark so that it can be tested on its own: it decides
// what the figures say.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kvbench {

// One measured run of one benchmark: seconds per iteration. Google
// Benchmark also reports summaries of repetitions (mean, median, stddev,
// cv) under the same name; those are `aggregate` and never count.
struct Row {
  std::string name;
  double seconds = 0;
  bool aggregate = false;
};

// The peer's speed over ours (peer seconds / our seconds) should reach goal.
struct RatioGoal {
  std::string what, ours, peer;
  double goal = 0;
};

enum class Outcome { kMet, kMissed, kNotRun };

struct Verdict {
  std::string what;
  double ours = 0, peer = 0;  // median seconds per iteration
  std::size_t ours_runs = 0, peer_runs = 0;
  double ratio = 0, goal = 0;
  Outcome outcome = Outcome::kNotRun;
};

// The median; 0 for an empty list.
double Median(std::vector<double> values);

// One verdict per goal, in order. A side without a run (or with a median
// of zero seconds) gives kNotRun.
std::vector<Verdict> Judge(const std::vector<Row>& rows, const std::vector<RatioGoal>& goals);

// A measured figure that must stay at or below a limit (a wait, in
// seconds); kNotRun when nothing was measured.
Outcome AtMost(const std::vector<double>& values, double limit);

const char* OutcomeText(Outcome o);  // "met", "MISSED", "not run"

}  // namespace kvbench
