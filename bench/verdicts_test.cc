// The ratio and verdict code, fed tables of rows as Google Benchmark
// reports them.
#include "bench/verdicts.h"
#include "pc/test/case_print.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kvbench {
namespace {

Row Measured(const std::string& name, double s) { return {name, s, false}; }
Row Summary(const std::string& name, double s) { return {name, s, true}; }

// One table for Judge. Rows named exactly "ours" and "peer" feed the goal that JudgeTest builds;
// rows under other names must leave the result alone.
struct Case {
  const char* name;
  std::vector<Row> rows;
  double goal;
  Outcome outcome;
  double ratio;  // expected when the outcome is not kNotRun
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << ": goal " << c.goal << ", rows";
  for (const Row& r : c.rows)
    *os << " " << r.name << "=" << r.seconds << (r.aggregate ? " (summary)" : "");
}

class JudgeTest : public ::testing::TestWithParam<Case> {};

TEST_P(JudgeTest, GivesTheRatioOfTheMediansAndItsVerdict) {
  const Case& c = GetParam();
  auto v = Judge(c.rows, {{"what", "ours", "peer", c.goal}});
  // Asserted, not expected, because v[0] is read next.
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].outcome, c.outcome);
  if (c.outcome != Outcome::kNotRun) {
    EXPECT_NEAR(v[0].ratio, c.ratio, 1e-9);
  }
}

// The odd case sorts ours to 1, 2, 5 and peer to 4, 4, 100: 4 / 2 = 2.0, which equals the goal and
// so is met. The even case averages 2 and 3 to 2.5 and 5 and 10 to 7.5, giving 3.0. In
// OneSlowRoundDoesNotDecide the medians are 1 and 2, while a mean of ours, 52 / 3, would miss the
// goal. PeerNotRun holds a summary row for the peer: counted as a run, it would give ratio 1 and
// kMet.
INSTANTIATE_TEST_SUITE_P(
    Rows, JudgeTest,
    ::testing::Values(
        // Three repetitions with their summaries: the last summary (the
        // coefficient of variation) once stood in for the time and turned
        // 1000 ms against 67.8 ms into "3.47 met".
        Case{"SummaryRowsNeverCount",
             {Measured("ours", 1.0), Measured("ours", 1.0), Measured("ours", 1.0), Summary("ours", 1.0),
              Summary("ours", 1.0), Summary("ours", 0.002), Summary("ours", 0.002),
              Measured("peer", 0.0678), Measured("peer", 0.0678), Measured("peer", 0.0678), Summary("peer", 0.0678),
              Summary("peer", 0.0678), Summary("peer", 0.0005), Summary("peer", 0.007)},
             1.0, Outcome::kMissed, 0.0678},
        Case{"MedianOfAnOddNumberOfRounds",
             {Measured("ours", 1), Measured("peer", 4), Measured("ours", 5), Measured("peer", 100), Measured("ours", 2),
              Measured("peer", 4)},
             2.0, Outcome::kMet, 2.0},
        Case{"MedianOfAnEvenNumberOfRoundsAveragesTheMiddleTwo",
             {Measured("ours", 1), Measured("ours", 3), Measured("ours", 9), Measured("ours", 2), Measured("peer", 10),
              Measured("peer", 5)},
             3.0, Outcome::kMet, 3.0},
        Case{"OneSlowRoundDoesNotDecide",
             {Measured("ours", 1), Measured("ours", 1), Measured("ours", 50), Measured("peer", 2), Measured("peer", 2),
              Measured("peer", 2)},
             1.5, Outcome::kMet, 2.0},
        Case{"JustBelowTheGoalIsMissed", {Measured("ours", 1), Measured("peer", 2.999)}, 3.0, Outcome::kMissed,
             2.999},
        Case{"OtherBenchmarksDoNotMix",
             {Measured("ours", 2), Measured("ours/other", 0.001), Measured("peer", 1), Measured("peerless", 100)}, 1.0,
             Outcome::kMissed, 0.5},
        Case{"PeerNotRun", {Measured("ours", 1), Summary("peer", 1)}, 1.0, Outcome::kNotRun, 0},
        Case{"OursNotRun", {Measured("peer", 1)}, 1.0, Outcome::kNotRun, 0},
        Case{"ZeroTimeIsNotAMeasurement", {Measured("ours", 0), Measured("peer", 1)}, 1.0, Outcome::kNotRun, 0}),
    pc::test::CaseName());

// The two goals swap their sides, so the verdicts differ and a change of order would show: b / a
// is 2 / 1 = 2, met, and a / b is 1 / 2 = 0.5, missed. The summary row of 7 must not raise the
// runs of a above 2.
TEST(JudgeGoals, KeepsTheOrderOfTheGoalsAndCountsTheRuns) {
  std::vector<Row> rows{Measured("a", 1), Measured("b", 2), Measured("a", 1), Summary("a", 7)};
  auto v = Judge(rows, {{"first", "a", "b", 1}, {"second", "b", "a", 1}});
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].what, "first");
  EXPECT_EQ(v[0].ours_runs, 2u);
  EXPECT_EQ(v[0].peer_runs, 1u);
  EXPECT_EQ(v[0].outcome, Outcome::kMet);
  EXPECT_EQ(v[1].outcome, Outcome::kMissed);
  EXPECT_NEAR(v[1].ratio, 0.5, 1e-9);
}

// A value equal to the limit still passes. In the second list the one value over it stands in the
// middle, so looking at the first or last alone would wrongly give kMet.
TEST(AtMostTest, TheLargestValueDecides) {
  EXPECT_EQ(AtMost({0.001, 0.004, 0.005}, 0.005), Outcome::kMet);
  EXPECT_EQ(AtMost({0.001, 0.0051, 0.002}, 0.005), Outcome::kMissed);
  EXPECT_EQ(AtMost({}, 0.005), Outcome::kNotRun);
}

}  // namespace
}  // namespace kvbench
