/*
 * Turns benchmark rows into verdicts: Judge gathers the runs of each goal's two sides by exact
 * name, reduces each side to its median and holds their quotient against the goal. AtMost goes by
 * the largest value instead. No state is kept between calls.
 */
#include "bench/verdicts.h"

#include <algorithm>

namespace kvbench {

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  // An even n averages the middle two: {1, 2, 3, 9} gives (2 + 3) / 2 = 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

std::vector<double> RunsOf(const std::vector<Row>& rows, const std::string& name) {
  std::vector<double> v;
  for (const Row& r : rows)
    if (!r.aggregate && r.name == name) v.push_back(r.seconds);
  return v;
}

}  // namespace

std::vector<Verdict> Judge(const std::vector<Row>& rows, const std::vector<RatioGoal>& goals) {
  std::vector<Verdict> out;
  for (const RatioGoal& g : goals) {
    Verdict v;
    v.what = g.what;
    v.goal = g.goal;
    std::vector<double> ours = RunsOf(rows, g.ours), peer = RunsOf(rows, g.peer);
    v.ours_runs = ours.size();
    v.peer_runs = peer.size();
    v.ours = Median(ours);
    v.peer = Median(peer);
    // Also keeps zero out of the division; a goal failing here keeps the defaults, kNotRun and
    // ratio 0.
    if (v.ours_runs && v.peer_runs && v.ours > 0 && v.peer > 0) {
      v.ratio = v.peer / v.ours;
      v.outcome = v.ratio >= g.goal ? Outcome::kMet : Outcome::kMissed;
    }
    out.push_back(v);
  }
  return out;
}

Outcome AtMost(const std::vector<double>& values, double limit) {
  if (values.empty()) return Outcome::kNotRun;
  return *std::max_element(values.begin(), values.end()) <= limit ? Outcome::kMet : Outcome::kMissed;
}

const char* OutcomeText(Outcome o) {
  switch (o) {
    case Outcome::kMet: return "met";
    case Outcome::kMissed: return "MISSED";
    case Outcome::kNotRun: return "not run";
  }
  return "?";
}

}  // namespace kvbench
