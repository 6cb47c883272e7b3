// The summary of a review and the rule for a right task, over a temporary DAT.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "pc/test/temp_dat.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/files/statements.h"
#include "tutor/results/summary.h"

namespace results {
namespace {

// One list serves SetUp and TearDown, so each file that is created and shared is also closed.
std::vector<files::DataFile*> Files() {
  return {&data::PTE, &data::UPR, &data::REZ, &data::REE};
}

class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dat_.Enter("summary"));
    for (files::DataFile* f : Files()) {
      files::CREATE(*f);  // leaves it open, denying writes to others
      files::CLOSE(*f);
      files::SHARE(*f);
      ASSERT_EQ(files::ERRORCODE(), 0);
    }
    data::ResetProgramState();
    // Topic 1 has sub-topics 11 and 12; exercises 101..106 in 11, 201 in 12.
    AddSubtopic(1, 11);
    AddSubtopic(1, 12);
    for (int ku = 101; ku <= 106; ++ku) AddExercise(11, ku);
    AddExercise(12, 201);
    data::State().CurTopic = 1;
    data::State().CurSubtopic = 11;
    data::State().CurPupil = 7;
  }
  void TearDown() override {
    for (files::DataFile* f : Files()) files::CLOSE(*f);
    dat_.Leave();
  }

  static void AddSubtopic(int kt, int kp) {
    data::PTE.ClearRecord();
    data::PTE.KT = kt;
    data::PTE.KP = kp;
    files::ADD(data::PTE);
    ASSERT_EQ(files::ERRORCODE(), 0) << kp;
  }
  static void AddExercise(int kp, int ku) {
    data::UPR.ClearRecord();
    data::UPR.KP = kp;
    data::UPR.KU = ku;
    files::ADD(data::UPR);
    ASSERT_EQ(files::ERRORCODE(), 0) << ku;
  }
  // Sets only element 1 of the verdicts; element 10 stays cleared, so TaskCredited treats the
  // result as a plain task. The default date 5031996 reads as 05/03/1996.
  static void AddResult(int kc, int ku, int kz, bool right, int32_t date = 5031996) {
    data::REZ.ClearRecord();
    data::REZ.KC = kc;
    data::REZ.KU = ku;
    data::REZ.KZ = kz;
    data::REZ.DATA = date;
    data::REZ.REZ(1) = right ? 1 : 0;
    files::ADD(data::REZ);
  }
  struct Row {
    int32_t date;
    int passed;
  };
  // The summary by exercise number, in REE:KUK order.
  static std::map<int32_t, Row> Summary() {
    std::map<int32_t, Row> rows;
    // The map sorts and merges by itself, so the order of reading is kept apart: it shows whether
    // the key order holds and, by its size, whether an exercise came twice.
    std::vector<int32_t> order;
    data::REE.ClearRecord();
    // The cleared record serves as the lowest key, so NEXT starts at the first exercise.
    files::SET(data::REE.KUK, data::REE.KUK);
    for (;;) {
      files::NEXT(data::REE);
      if (files::ERRORCODE() != 0) break;
      order.push_back(data::REE.KU);
      rows[data::REE.KU] = {data::REE.DATA, data::REE.REZZ};
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(order.size(), rows.size());
    return rows;
  }

  pc::test::TempDat dat_;
};

TEST_F(SummaryTest, MarkingAndPlainTasks) {
  struct Case {
    const char* what;
    std::vector<int> verdicts;  // elements 1.., the rest 0
    bool right;
  };
  // For marking tasks the rule is right * 2 >= counted: 1,1,0,0 gives 4 >= 4 and passes, 1,0,0
  // gives 2 >= 3 and fails, and nine unused categories give 0 >= 0 and pass.
  const std::vector<Case> cases = {
      {"plain right", {1}, true},
      {"plain wrong", {0}, false},
      {"1,1,0,0 and five unused", {1, 1, 0, 0, 10, 10, 10, 10, 10, 111}, true},
      {"1,0,0 and six unused", {1, 0, 0, 10, 10, 10, 10, 10, 10, 111}, false},
      {"all nine unused", {10, 10, 10, 10, 10, 10, 10, 10, 10, 111}, true},
      {"1,0 and seven unused", {1, 0, 10, 10, 10, 10, 10, 10, 10, 111}, true},
      {"all nine wrong", {0, 0, 0, 0, 0, 0, 0, 0, 0, 111}, false},
      {"element 10 not 111: element 1 decides", {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    data::REZ.ClearRecord();
    // Verdict elements count from 1, hence m + 1; those beyond the list keep their cleared value.
    for (std::size_t m = 0; m < c.verdicts.size(); ++m)
      data::REZ.REZ(static_cast<int>(m) + 1) = static_cast<uint8_t>(c.verdicts[m]);
    EXPECT_EQ(TaskCredited(data::REZ), c.right) << c.what;
  }
}

TEST_F(SummaryTest, OtherSubtopicsOnlyGiveAnEmptySummary) {
  AddResult(7, 201, 1, true);
  AddResult(8, 101, 1, true);  // another pupil in the chosen sub-topic
  data::REE.ClearRecord();
  data::REE.KU = 999;
  files::ADD(data::REE);  // the summary of an earlier review
  BuildSummary(data::REE);
  EXPECT_EQ(files::RECORDS(data::REE), 0u);
}

TEST_F(SummaryTest, VerdictsAndDates) {
  // 101: four results, two right -> passed; 102: three, one right -> not.
  AddResult(7, 101, 1, true, 5031996);
  AddResult(7, 102, 1, true, 25121996);
  AddResult(8, 101, 9, false);  // another pupil's results are not counted
  AddResult(8, 102, 9, true);
  AddResult(7, 101, 2, false, 6031996);
  AddResult(7, 101, 3, true, 6031996);
  AddResult(7, 102, 2, false);
  AddResult(7, 101, 4, false);
  AddResult(7, 102, 3, false);
  AddResult(7, 201, 1, false);  // another sub-topic
  // Exercises 106 down to 103, stored in descending order, all passed.
  for (int ku = 106; ku >= 103; --ku) AddResult(7, ku, 1, true);
  BuildSummary(data::REE);
  const auto rows = Summary();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows.at(101).passed, 1);
  EXPECT_EQ(rows.at(101).date, 5031996);  // the first result's date
  EXPECT_EQ(rows.at(102).passed, 0);
  EXPECT_EQ(rows.at(102).date, 25121996);
  for (int ku = 103; ku <= 106; ++ku) EXPECT_EQ(rows.at(ku).passed, 1) << ku;
}

TEST_F(SummaryTest, RewrittenResultListedOnce) {
  AddResult(7, 101, 1, false, 5031996);
  // A second credit test rewrites the record in place with its new date.
  data::REZ.ClearRecord();
  data::REZ.KC = 7;
  data::REZ.KU = 101;
  data::REZ.KZ = 1;
  files::GET(data::REZ, data::REZ.UZK);
  ASSERT_EQ(files::ERRORCODE(), 0);
  data::REZ.DATA = 25121996;
  data::REZ.REZ(1) = 1;
  files::PUT(data::REZ);
  BuildSummary(data::REE);
  const auto rows = Summary();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.at(101).date, 25121996);
  EXPECT_EQ(rows.at(101).passed, 1);
}

// The second pass as it reads when every result of the exercise is read by
// REZ:UKK: from the first result of the exercise, other pupils' results
// passed by, up to the end of the file or the first result of the pupil
// for another exercise.
int ReferenceVerdict(int32_t pupil, int32_t exercise) {
  int count = 0, right = 0;
  data::REZ.ClearRecord();
  data::REZ.KU = exercise;
  files::SET(data::REZ.UKK, data::REZ.UKK);
  for (;;) {
    files::NEXT(data::REZ);
    if (files::ERRORCODE() != 0) break;
    if (data::REZ.KC != pupil) continue;
    if (data::REZ.KU != exercise) break;
    ++count;
    if (TaskCredited(data::REZ)) ++right;
  }
  return right * 2 >= count ? 1 : 0;
}

TEST_F(SummaryTest, TheReadByPupilAndExerciseGivesTheVerdictsOfTheReadByExercise) {
  // Many pupils' results of the same exercises, stored in a shuffled order
  // with deleted and reused slots, some pupil 7's exercises with only a few
  // results among many of others: the verdict of every exercise of every
  // pupil must be the same both ways.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  std::vector<uint32_t> added;
  for (int i = 0; i < 1500; ++i) {
    const int kc = 5 + static_cast<int>(next(6));
    const int ku = 101 + static_cast<int>(next(6));
    AddResult(kc, ku, static_cast<int>(next(20)) + 1, next(3) == 0);
    added.push_back(files::POINTER(data::REZ));
    if (next(10) == 0) {
      files::GET(data::REZ, static_cast<int64_t>(added[next(static_cast<uint32_t>(added.size()))]));
      if (files::ERRORCODE() == 0) files::DELETE(data::REZ);
    }
  }
  for (int kc = 5; kc <= 10; ++kc) {
    data::State().CurPupil = kc;
    BuildSummary(data::REE);
    const auto rows = Summary();
    EXPECT_FALSE(rows.empty()) << kc;
    for (const auto& [ku, row] : rows) EXPECT_EQ(row.passed, ReferenceVerdict(kc, ku)) << kc << "/" << ku;
  }
}

TEST_F(SummaryTest, AnExerciseWhoseResultsVanishBetweenThePassesHasNoRecord) {
  // Another workstation deletes all of 102's results (and so all of its
  // wrong ones, which would leave a count of 0: "passed" by 0 >= 0).
  AddResult(7, 101, 1, true);
  AddResult(7, 102, 1, false);
  AddResult(7, 102, 2, false);
  AddResult(7, 103, 1, false);
  SummaryExercises(data::REE);
  ASSERT_EQ(Summary().size(), 3u);
  data::RezFile other;
  files::SHARE(other);
  ASSERT_EQ(files::ERRORCODE(), 0);
  files::SET(other);
  for (;;) {
    files::NEXT(other);
    if (files::ERRORCODE() != 0) break;
    if (other.KU == 102) files::DELETE(other);
  }
  files::CLOSE(other);
  SummaryVerdicts(data::REE);
  const auto rows = Summary();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(101).passed, 1);
  EXPECT_EQ(rows.at(103).passed, 0) << "the record after the deleted one is still rewritten";
  EXPECT_EQ(rows.count(102), 0u);
}

TEST_F(SummaryTest, ResultsOutsideTheCatalogueArePassedBy) {
  // 107's sub-topic 13 is not in the catalogue, 999 is no exercise at all;
  // each comes right after a result of the chosen sub-topic, whose
  // exercise and sub-topic records are still in the buffers.
  AddExercise(13, 107);
  AddResult(7, 101, 1, true);
  AddResult(7, 999, 1, false);
  AddResult(7, 102, 1, false);
  AddResult(7, 107, 1, false);
  BuildSummary(data::REE);
  const auto rows = Summary();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(101).passed, 1);
  EXPECT_EQ(rows.at(102).passed, 0);
}

TEST(DateText, EightDigitsWithLeadingZeros) {
  // 5031996 / 1000000 is 5, 503 % 100 is 3 and 5031996 % 10000 is 1996.
  EXPECT_EQ(DateText(5031996), "05/03/1996");
  EXPECT_EQ(DateText(25121996), "25/12/1996");
  EXPECT_EQ(DateText(0), "00/00/0000");
  EXPECT_EQ(DateText(1010005), "01/01/0005");
}

}  // namespace
}  // namespace results
