// The results review on the headless machine: the summary RZAC with its
// picks and its screen YRTH, the task results REE2 (SDVS) and the task
// detail REE3 (SDDS), over a temporary DAT.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tutor/results/results_review.h"
#include "tutor/results/test/results_fixture.h"

namespace results {
namespace {

using namespace pc::key;
using testing::Padded;
using testing::Snapshot;

// Takes a string, not a char, because box glyphs such as "═" take several bytes in UTF-8 and
// std::string(n, c) cannot repeat them. With n at 0 the result is empty.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Attribute bytes hold the background in the high half and the foreground in the low one: 7 x 16 +
// 14 = 126 = 0x7E.
constexpr int kFrame = 0x7E;   // 14 on 7, the windows of the review
constexpr int kHeading = 0x70;  // 0 on 7
constexpr int kName = 0x7B;     // 11 on 7

// Keys in a list, what then stands on its first line and where the bar is.
struct PageStep {
  // Printed when an expectation of the step fails, since all steps share the same check lines.
  const char* what;
  std::vector<int> keys;
  // The number that ends the name on the first list line: an exercise number in the summary, a
  // task number in the task list.
  int first;
  int bar;  // screen row
};

// The base fixture supplies the files and the headless machine; this one adds a catalogue and
// pupils but no results. Each test stores its own, because the rows of the summary come from the
// results alone.
class ReviewTest : public testing::ResultsFixture {
 protected:
  // The base SetUp must run first: it creates and shares the files that the Add calls below write
  // to.
  void SetUp() override {
    ResultsFixture::SetUp();
    // Topic 1: sub-topics 11 (exercises 101 to 106) and 12 (201); topic 2:
    // sub-topic 21 (301).
    AddTopic(1, "Орфография");
    AddTopic(2, "Синтаксис");
    AddSubtopic(1, 11, "Безударные гласные");
    AddSubtopic(1, 12, "Парные согласные");
    AddSubtopic(2, 21, "Запятая");
    // Six exercises against four list lines, so that the summary can be made to page; an exercise
    // without a result gets no row.
    for (int ku = 101; ku <= 106; ++ku) AddExercise(11, ku, "Упражнение " + std::to_string(ku), 1);
    AddExercise(12, 201, "Согласные", 1);
    AddExercise(21, 301, "Запятые", 1);
    AddGroup(1, "5А");
    AddGroup(2, "5Б");
    AddPupil(1, 7, "Иванов Иван");
    AddPupil(1, 8, "Петрова Анна");
    AddPupil(2, 9, "Сидоров Пётр");
  }

  // Through the picks of group 1, pupil 7, topic 1 and sub-topic 11.
  std::vector<int> ToSummary() const { return Picks(1, 1, 1, 1); }
  // The four summary lines: "date|name|verdict" with the blanks cut, "" for
  // a line without a row.
  std::vector<std::string> SummaryLines() const {
    // The test for an empty line spans columns 6 to 78, separators included, so a row with a blank
    // name still counts as a row. The parts skip the separators in columns 18 and 69, and the
    // verdict is read from 71 because column 70 is a blank that Trimmed would keep in front.
    std::vector<std::string> out;
    for (int r = 9; r <= 12; ++r) {
      std::string line = Trimmed(r, 6, 73);
      out.push_back(line.empty() ? "" : Trimmed(r, 6, 10) + "|" + Trimmed(r, 19, 50) + "|" + Trimmed(r, 71, 8));
    }
    return out;
  }
  // Screen row of the bar among the rows given, 0 when none.
  int BarRow(int first, int last, int col) const {
    // The column must lie inside the bar: 6 to 78 in the summary, 3 to 78 in the task list.
    // Callers use 40, which serves both.
    for (int r = first; r <= last; ++r)
      if (Last().Attr(r, col) == kBar) return r;
    return 0;
  }
  // The title starts in column 33 because the window writes it from 32 with a leading blank. It
  // stays visible above the task list too, which opens on screen row 5, so a test that must tell
  // the two apart also looks at row 5.
  bool SummaryShown() const { return !waits.empty() && Last().Text(1, 33, 17) == "РЕЗУЛЬТАТЫ ЗАЧЕТА"; }

  void Results(const std::vector<testing::Result>& results) {
    for (const testing::Result& r : results) AddResult(r);
  }
};

TEST_F(ReviewTest, TheSummaryScreenCellByCell) {
  // Dates are day x 1000000 + month x 10000 + year: 5031996 must show as 05/03/1996, with the zero
  // that the number itself cannot carry. One right and one wrong result give both verdicts.
  Results({{7, 101, 1, {1}, {}, 5031996}, {7, 102, 1, {0}, {}, 25121996}});
  // False means that the review was still waiting for a key when the script ran out, so the last
  // snapshot shows the screen under test. True would mean that RZAC had returned.
  EXPECT_FALSE(Run(RZAC, ToSummary()));
  ASSERT_TRUE(SummaryShown());
  const Snapshot& s = Last();
  const std::string box = "│";
  // Row 1: the double frame with the title and a blank on each side.
  EXPECT_EQ(s.Text(1, 1, 80), "╔" + Repeat("═", 30) + " РЕЗУЛЬТАТЫ ЗАЧЕТА " + Repeat("═", 29) + "╗");
  EXPECT_EQ(s.Attr(1, 33), kFrame);
  EXPECT_EQ(s.Attr(1, 1), kFrame);
  // Rows 2 to 4: the pupil, the topic, the sub-topic.
  EXPECT_EQ(s.Text(2, 16, 8), "ФАМИЛИЯ:");
  for (int c = 16; c <= 23; ++c) EXPECT_EQ(s.Attr(2, c), kHeading) << c;
  EXPECT_EQ(s.Text(2, 26, 40), Padded("Иванов Иван", 40));
  // The name field is 40 cells from column 26, so 65 is its last cell and 66 must already have the
  // frame's colour.
  EXPECT_EQ(s.Attr(2, 26), kName);
  EXPECT_EQ(s.Attr(2, 65), kName);
  EXPECT_EQ(s.Attr(2, 66), kFrame);
  EXPECT_EQ(s.Text(3, 16, 50), Padded("Орфография", 50));
  EXPECT_EQ(s.Text(4, 16, 50), Padded("Безударные гласные", 50));
  for (int r : {3, 4}) {
    EXPECT_EQ(s.Attr(r, 16), kName) << r;
    EXPECT_EQ(s.Attr(r, 65), kName) << r;
  }
  for (int r : {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
    EXPECT_EQ(s.Text(r, 1, 1), "║") << r;
    EXPECT_EQ(s.Text(r, 80, 1), "║") << r;
  }
  EXPECT_EQ(s.Text(5, 1, 80), "╠" + Repeat("═", 78) + "╣");
  // The inner box with its headings.
  EXPECT_EQ(s.Text(6, 2, 78), "┌" + Repeat("─", 15) + "┬" + Repeat("─", 50) + "┬" + Repeat("─", 9) + "┐");
  // The widths add up to the box: 1 + 15 + 1 + (16 + 19 + 15) + 1 + 9 + 1 = 78.
  EXPECT_EQ(s.Text(7, 2, 78), box + "Дата выполнения" + box + Repeat(" ", 16) + "Название упражнения" +
                                  Repeat(" ", 15) + box + "РЕЗУЛЬТАТ" + box);
  // The first and last cell of each heading; the next line takes cells just outside them, which
  // keep the frame's colour.
  for (int c : {3, 17, 35, 53, 70, 78}) EXPECT_EQ(s.Attr(7, c), kHeading) << c;
  for (int c : {2, 18, 34, 69, 79}) EXPECT_EQ(s.Attr(7, c), kFrame) << c;
  EXPECT_EQ(s.Text(8, 2, 78), "├" + Repeat("─", 15) + "┼" + Repeat("─", 50) + "┼" + Repeat("─", 9) + "┤");
  EXPECT_EQ(s.Text(13, 2, 78), "└" + Repeat("─", 15) + "┴" + Repeat("─", 50) + "┴" + Repeat("─", 9) + "┘");
  for (int r = 9; r <= 12; ++r) {
    EXPECT_EQ(s.Text(r, 2, 1), box) << r;
    EXPECT_EQ(s.Text(r, 79, 1), box) << r;
  }
  EXPECT_EQ(s.Text(14, 2, 78), Repeat(" ", 21) + "ВЫБЕРИТЕ КЛАВИШАМИ ↑↓ И НАЖМИТЕ ENTER" + Repeat(" ", 20));
  EXPECT_EQ(s.Attr(14, 23), kFrame);
  EXPECT_EQ(s.Text(15, 1, 80), "╚" + Repeat("═", 78) + "╝");
  // Nothing of the window below row 15.
  EXPECT_EQ(s.Text(16, 1, 3), "   ");

  // The rows: the date from the bar's own column, the separators from the
  // rows' values, the name, the verdict; the bar on the first row.
  EXPECT_EQ(s.Text(9, 6, 73), "05/03/1996  " + box + Padded("Упражнение 101", 50) + box + " ЗАЧТЕНО ");
  // The 73 cells are 10 of date, 2 blanks, a separator in column 18, 50 of name, a separator in 69
  // and 9 for the verdict with a blank on each side.
  EXPECT_EQ(s.Text(10, 6, 73), "25/12/1996  " + box + Padded("Упражнение 102", 50) + box + " НЕЗАЧЕТ ");
  for (int c = 6; c <= 78; ++c) EXPECT_EQ(s.Attr(9, c), kBar) << c;
  EXPECT_EQ(s.Attr(9, 5), kFrame);
  EXPECT_EQ(s.Attr(9, 79), kFrame);
  for (int c : {6, 15, 19, 68, 71, 78}) EXPECT_EQ(s.Attr(10, c), kHeading) << c;
  // BuildSummaryWindow paints the heading colour under the date, the name and the verdict but not
  // under columns 18 and 69, so the separators of a row without the bar keep the frame's colour.
  for (int c : {18, 69}) EXPECT_EQ(s.Attr(10, c), kFrame) << "separator " << c;
  // Lines without a row show nothing, separators included.
  EXPECT_EQ(s.Text(11, 3, 76), std::string(76, ' '));
  EXPECT_EQ(s.Text(12, 3, 76), std::string(76, ' '));
}

TEST_F(ReviewTest, MoreThanFourExercisesPageInExerciseOrder) {
  // Stored from the highest exercise down, so that record order and date
  // order differ from the key order.
  for (int ku = 106; ku >= 101; --ku) AddResult({7, ku, 1, {ku % 2}, {}, 1000000 * (ku - 100) + 31996});
  // The date formula gives 1000000 x 1 + 31996 = 1031996 for exercise 101, shown as 01/03/1996,
  // and the odd exercises are the right ones. A row out of place would therefore show in all three
  // parts of its line.
  EXPECT_FALSE(Run(RZAC, ToSummary()));
  EXPECT_EQ(SummaryLines(), (std::vector<std::string>{"01/03/1996|Упражнение 101|ЗАЧТЕНО",
                                                     "02/03/1996|Упражнение 102|НЕЗАЧЕТ",
                                                     "03/03/1996|Упражнение 103|ЗАЧТЕНО",
                                                     "04/03/1996|Упражнение 104|НЕЗАЧЕТ"}));
  // first: the exercise on the first line.
  const std::vector<PageStep> steps = {
      {"Down past the page scrolls by one", {kDown, kDown, kDown, kDown}, 102, 12},
      {"PgDn slides by what there is", {kPgDn}, 103, 9},
      {"Ctrl+PgDn: the last page, bar on the last line", {kCtrlPgDn}, 103, 12},
      {"Up at the top scrolls back", {kCtrlPgDn, kHome, kUp}, 102, 9},
      {"Ctrl+PgUp: the first page", {kCtrlPgDn, kCtrlPgUp}, 101, 9},
      {"Ins, Del and characters do nothing", {kDown, kIns, kDel, 'x'}, 101, 10},
  };
  // Each step runs a new review from the group list, so no step depends on the page the one before
  // left. With six exercises and four lines the last page starts at 103. Four Downs take the bar
  // from row 9 to 12 and then scroll once, to 102; PgDn from 101 can move by two, not four.
  for (const PageStep& step : steps) {
    std::vector<int> keys = ToSummary();
    keys.insert(keys.end(), step.keys.begin(), step.keys.end());
    EXPECT_FALSE(Run(RZAC, keys)) << step.what;
    // Fourteen cells are "Упражнение " (11) and the three digits.
    EXPECT_EQ(Last().Text(9, 19, 14), "Упражнение " + std::to_string(step.first)) << step.what;
    EXPECT_EQ(BarRow(9, 12, 40), step.bar) << step.what;
  }
}

TEST_F(ReviewTest, TheHeaderIsReadAgainAtEveryTurn) {
  Results({{7, 101, 1, {1}}});
  Then([&] {
    // Another workstation renames the pupil and removes the sub-topic.
    data::SOS.KC = 7;
    // The record is read by its key before it is changed, so that PUT rewrites the stored pupil
    // with the other fields as they were.
    files::GET(data::SOS, data::SOS.SOSKC);
    data::SOS.FIO = pc::ToCp866("Иванова Ирина");
    files::PUT(data::SOS);
    data::PTE.KP = 11;
    files::GET(data::PTE, data::PTE.PTEKA);
    files::DELETE(data::PTE);
    // The key gives the review one more turn. Without it the last snapshot would still be the
    // screen drawn before the changes.
    h.keyboard.Push(kDown);
  });
  EXPECT_FALSE(Run(RZAC, ToSummary()));
  EXPECT_EQ(Trimmed(2, 26, 40), "Иванова Ирина");
  EXPECT_EQ(Trimmed(3, 16, 50), "Орфография");
  // A sub-topic that is gone must show as blanks, not as the text of the turn before.
  EXPECT_EQ(Last().Text(4, 16, 50), std::string(50, ' '));
  // The row survives because the summary was built before the sub-topic went. Building it again
  // would drop the row, as InChosenSubtopic fails when PTE has no such record.
  EXPECT_EQ(SummaryLines()[0], "05/03/1996|Упражнение 101|ЗАЧТЕНО");
}

TEST_F(ReviewTest, AnEmptySummaryEndsTheReviewWithoutARowOrAMessage) {
  // Results in another sub-topic and another pupil's in the chosen one.
  Results({{7, 201, 1, {1}}, {7, 301, 1, {1}}, {8, 101, 1, {1}}});
  data::REE.ClearRecord();
  data::REE.KU = 999;  // an earlier review's summary
  files::ADD(data::REE);
  const std::vector<int> keys = ToSummary();
  EXPECT_TRUE(Run(RZAC, keys));
  // Equal counts show that the review ended without waiting for a key, as a message to be
  // acknowledged would have made it do.
  EXPECT_EQ(h.keyboard.reads, static_cast<int>(keys.size())) << "no key read after the picks";
  for (const Snapshot& s : waits) EXPECT_NE(s.Text(1, 33, 17), "РЕЗУЛЬТАТЫ ЗАЧЕТА");
  // PublishSummary empties REE before it copies, so the record of exercise 999 goes even though
  // nothing takes its place.
  EXPECT_TRUE(StoredSummary().empty());
}

TEST_F(ReviewTest, EveryCancelledPickLeavesTheSummaryFileAsItWas) {
  Results({{7, 101, 1, {1}}});
  // A record that no stored result could produce, so any rebuilding of REE would show as a
  // difference.
  data::REE.ClearRecord();
  data::REE.KU = 999;
  data::REE.DATA = 1011990;
  files::ADD(data::REE);
  struct Case {
    const char* what;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"Esc in the group list", {kEsc}},
      {"Esc in the pupil list", {kEnter, kEsc}},
      {"Esc in the topic list", {kEnter, kEnter, kEsc}},
      {"Esc in the sub-topic list", {kEnter, kEnter, kEnter, kEsc}},
      {"a group without pupils", {kDown, kEnter}},
      {"Ctrl+Esc in the group list: group 0 has no pupils", {kCtrlEsc}},
  };
  data::SOS.KC = 9;
  // Pupil 9 is the one pupil of group 2. The deletion comes before the loop because two of the
  // cases depend on what the groups hold.
  files::GET(data::SOS, data::SOS.SOSKC);
  files::DELETE(data::SOS);  // group 2 has no pupil now
  for (const Case& c : cases) {
    // Clears the state the previous case left, so that PickCancelled at 1 has to come from this
    // run.
    data::ResetProgramState();
    EXPECT_TRUE(Run(RZAC, c.keys)) << c.what;
    EXPECT_EQ(data::State().PickCancelled, 1) << c.what;
    EXPECT_EQ(StoredSummary(), std::vector<std::string>{"999 1011990 0"}) << c.what;
  }
}

TEST_F(ReviewTest, TheSummaryShownIsTheWorkstationsOwnAndTheSharedFileGetsItToo) {
  Results({{7, 101, 1, {1}}, {7, 101, 2, {0}}, {7, 103, 1, {0}, {}, 25121996}});
  // A temporary directory of this test's own, named as a DOS name may be.
  char tmpl[] = "/tmp/KVXXXXXX";
  // "KV" and six characters make eight, the longest a DOS name part may be without an extension.
  // ReviewSummary gives up a base directory whose upper-cased path does not lead back to it and
  // would then go on to /tmp, leaving this directory empty.
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string tmp = tmpl;
  const char* old_tmpdir = std::getenv("TMPDIR");
  // The value is copied before setenv, which may invalidate the pointer from getenv. After that
  // the pointer serves only to tell whether the variable was set at all.
  const std::string saved = old_tmpdir ? old_tmpdir : "";
  // Must precede Run: the constructor of ReviewSummary reads TMPDIR when it looks for a place.
  setenv("TMPDIR", tmp.c_str(), 1);
  std::vector<std::string> shown_in;  // what the temporary directory held while the summary was shown
  std::vector<std::string> own_files;
  Then([&] {
    for (const auto& e : std::filesystem::directory_iterator(tmp)) {
      shown_in.push_back(e.path().filename().string());
      for (const auto& f : std::filesystem::directory_iterator(e.path())) own_files.push_back(f.path().filename().string());
    }
    // The shared file already holds the same records.
    EXPECT_EQ(StoredSummary(), (std::vector<std::string>{"101 5031996 1", "103 25121996 0"}));
    // Ends the review, so that the checks after Run see the state once its own file has been
    // removed.
    h.keyboard.Push(kEsc);
  });
  EXPECT_TRUE(Run(RZAC, ToSummary()));
  // Restored before the ASSERT below, which leaves the test on failure and would otherwise pass
  // the changed variable on to later tests.
  if (old_tmpdir) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_EQ(SummaryLines()[1], "25/12/1996|Упражнение 103|НЕЗАЧЕТ");
  ASSERT_EQ(shown_in.size(), 1u);
  EXPECT_EQ(shown_in[0].rfind("KV", 0), 0u) << shown_in[0];
  // A directory iterator gives names in no fixed order.
  std::sort(own_files.begin(), own_files.end());
  EXPECT_EQ(own_files, (std::vector<std::string>{"REZ1.DAT", "REZ1.K01"}));
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the own directory is gone with the review";
  std::filesystem::remove_all(tmp);
  // Exercise 101 has one right result of two, and 1 x 2 >= 2 makes the verdict 1; exercise 103 has
  // none of one, so 0. The shared records outlive the review's own file.
  EXPECT_EQ(StoredSummary(), (std::vector<std::string>{"101 5031996 1", "103 25121996 0"}));
}

// ---- REE2 -------------------------------------------------------------------

class TaskResultsTest : public ReviewTest {
 protected:
  void SetUp() override {
    ReviewTest::SetUp();
    // Exercise 101: fourteen tasks, every third one right; pupil 8's and
    // exercise 102's results lie before and after pupil 7's in the key.
    for (int kz = 1; kz <= 14; ++kz) {
      // Fourteen tasks against thirteen list lines leave exactly one off the page, the least that
      // makes the list scroll.
      AddTask({101, kz, 1, "Задание " + std::to_string(kz)});
      AddResult({7, 101, kz, {kz % 3 == 0 ? 1 : 0}});
      AddResult({8, 101, kz, {1}});
      // These tasks are not in the catalogue under exercise 102, so its list has verdicts but
      // blank titles.
      AddResult({7, 102, kz, {1}});
    }
    AddTask({102, 50, 1, "Другое задание"});
    AddResult({6, 101, 1, {1}});
  }
  std::vector<int> ToTasks() const {
    // The Enter opens the first summary row, which is exercise 101 because the rows come in
    // exercise order.
    std::vector<int> keys = ToSummary();
    keys.push_back(kEnter);
    return keys;
  }
  // The thirteen lines: "title|verdict", "" for a line without a row.
  std::vector<std::string> TaskLines() const {
    std::vector<std::string> out;
    // The window stands at screen row 5, so its list rows 6 to 18 are screen rows 10 to 22.
    for (int r = 10; r <= 22; ++r) {
      std::string line = Trimmed(r, 3, 76);
      out.push_back(line.empty() ? "" : Trimmed(r, 3, 66) + "|" + Trimmed(r, 71, 8));
    }
    return out;
  }
  static std::string Line(int kz) { return "Задание " + std::to_string(kz) + "|" + (kz % 3 == 0 ? "ЗАЧТЕНО" : "НЕЗАЧЕТ"); }
};

TEST_F(TaskResultsTest, TheTaskListScreenCellByCell) {
  EXPECT_FALSE(Run(RZAC, ToTasks()));
  const Snapshot& s = Last();
  const std::string box = "│";
  // The summary's first four rows stay above it.
  EXPECT_EQ(s.Text(1, 33, 17), "РЕЗУЛЬТАТЫ ЗАЧЕТА");
  EXPECT_EQ(Trimmed(2, 26, 40), "Иванов Иван");
  EXPECT_EQ(s.Text(5, 1, 1), "║");
  EXPECT_EQ(s.Text(5, 80, 1), "║");
  // Row 1 of the task window falls on screen row 5 and covers the summary's separator line; the
  // window has no top line of its own.
  EXPECT_EQ(s.Text(5, 20, 50), Padded("Упражнение 101", 50));
  EXPECT_EQ(s.Attr(5, 20), kName);
  EXPECT_EQ(s.Attr(5, 69), kName);
  EXPECT_EQ(s.Text(5, 2, 18), std::string(18, ' '));
  EXPECT_EQ(s.Text(6, 1, 80), "╠" + Repeat("═", 78) + "╣");
  EXPECT_EQ(s.Text(7, 2, 78), "┌" + Repeat("─", 66) + "┬" + Repeat("─", 9) + "┐");
  EXPECT_EQ(s.Text(8, 2, 78), box + Repeat(" ", 30) + "ЗАДАНИЕ" + Repeat(" ", 29) + box + "РЕЗУЛЬТАТ" + box);
  EXPECT_EQ(s.Attr(8, 33), kHeading);
  EXPECT_EQ(s.Attr(8, 39), kHeading);
  EXPECT_EQ(s.Attr(8, 70), kHeading);
  EXPECT_EQ(s.Attr(8, 69), kFrame);
  EXPECT_EQ(s.Text(9, 2, 78), "├" + Repeat("─", 66) + "┼" + Repeat("─", 9) + "┤");
  EXPECT_EQ(s.Text(23, 2, 78), "└" + Repeat("─", 66) + "┴" + Repeat("─", 9) + "┘");
  EXPECT_EQ(s.Text(24, 2, 78), Repeat(" ", 21) + "ВЫБЕРИТЕ КЛАВИШАМИ ↑↓ И НАЖМИТЕ ENTER" + Repeat(" ", 20));
  EXPECT_EQ(s.Text(25, 1, 80), "╚" + Repeat("═", 78) + "╝");
  for (int r = 10; r <= 22; ++r) {
    EXPECT_EQ(s.Text(r, 1, 2), "║" + box) << r;
    EXPECT_EQ(s.Text(r, 79, 2), box + "║") << r;
  }
  // The rows: the title from the bar's own column, 66 wide, the separator,
  // the verdict; title and verdict 0 on 7, the separator 14 on 7.
  EXPECT_EQ(s.Text(11, 3, 76), Padded("Задание 2", 66) + box + " НЕЗАЧЕТ ");
  EXPECT_EQ(s.Text(12, 3, 76), Padded("Задание 3", 66) + box + " ЗАЧТЕНО ");
  for (int c : {3, 68, 71, 78}) EXPECT_EQ(s.Attr(11, c), kHeading) << c;
  EXPECT_EQ(s.Attr(11, 69), kFrame);
  for (int c = 3; c <= 78; ++c) EXPECT_EQ(s.Attr(10, c), kBar) << c;
  EXPECT_EQ(s.Attr(10, 2), kFrame);
}

TEST_F(TaskResultsTest, OnlyThePupilsResultsOfTheExercisePageAndScroll) {
  // first: the task on the first line.
  const std::vector<PageStep> steps = {
      {"the first page", {}, 1, 10},
      {"Down past the page", {kEnd, kDown}, 2, 22},
      {"Ctrl+PgDn reads back past the later pupils", {kCtrlPgDn}, 2, 22},
      {"PgDn", {kPgDn}, 2, 10},
      {"Ctrl+PgDn then Ctrl+PgUp", {kCtrlPgDn, kCtrlPgUp}, 1, 10},
      {"Ctrl+PgDn, Home, Up", {kCtrlPgDn, kHome, kUp}, 1, 10},
      {"Ins, Del and characters do nothing", {kDown, kIns, kDel, 'x'}, 1, 11},
  };
  for (const PageStep& step : steps) {
    std::vector<int> keys = ToTasks();
    keys.insert(keys.end(), step.keys.begin(), step.keys.end());
    EXPECT_FALSE(Run(RZAC, keys)) << step.what;
    std::vector<std::string> expected;
    // Thirteen full lines are expected at every step: tasks 1 to 13 or 2 to 14. All of pupil 8's
    // results are right, so one that slipped in would also spoil the pattern of every third
    // verdict.
    for (int kz = step.first; kz < step.first + 13; ++kz) expected.push_back(Line(kz));
    EXPECT_EQ(TaskLines(), expected) << step.what;
    EXPECT_EQ(BarRow(10, 22, 40), step.bar) << step.what;
  }
}

TEST_F(TaskResultsTest, TheTaskVerdictsFollowTheRule) {
  // Exercise 104: plain and marking tasks. A marking task right when twice
  // its right categories reach those counted.
  struct Case {
    std::vector<int> verdicts;
    const char* shown;
  };
  // Traced through TaskCredited: two of three gives 4 >= 3, right; two of four gives 4 >= 4, still
  // right; one of three gives 2 >= 3, wrong. With no category counted 0 >= 0 holds, so the task is
  // right. The last case has 1, not 111, in element 10, so element 1 alone decides and the ones
  // after it do not help.
  const std::vector<Case> cases = {
      {{1}, "ЗАЧТЕНО"},
      {{0}, "НЕЗАЧЕТ"},
      {testing::Marking({1, 1, 0}), "ЗАЧТЕНО"},
      {testing::Marking({1, 1, 0, 0}), "ЗАЧТЕНО"},
      {testing::Marking({1, 0, 0}), "НЕЗАЧЕТ"},
      {testing::Marking({}), "ЗАЧТЕНО"},
      {{0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "НЕЗАЧЕТ"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int kz = 400 + static_cast<int>(i);
    AddTask({104, kz, static_cast<uint8_t>(cases[i].verdicts.size() > 1 ? 2 : 1), "Задача " + std::to_string(kz)});
    AddResult({7, 104, kz, cases[i].verdicts});
  }
  std::vector<int> keys = ToSummary();
  // Two Downs reach exercise 104: the summary holds 101, 102 and 104, as 103 has no results here.
  keys.insert(keys.end(), {kDown, kDown, kEnter});
  EXPECT_FALSE(Run(RZAC, keys));
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(Trimmed(10 + static_cast<int>(i), 71, 8), cases[i].shown) << i;
}

TEST_F(TaskResultsTest, ATitleOfSixtyCharactersShowsWholeAndAMissingTaskBlank) {
  // The last letter differs from the rest, so a title cut one character short would be noticed.
  const std::string sixty = Repeat("Ж", 59) + "Я";
  AddTask({105, 501, 1, sixty});
  AddResult({7, 105, 501, {1}});
  AddResult({7, 105, 502, {0}});  // no such task in the catalogue
  std::vector<int> keys = ToSummary();
  // The third row is exercise 105; 103 and 104 have no results in this test.
  keys.insert(keys.end(), {kDown, kDown, kEnter});
  EXPECT_FALSE(Run(RZAC, keys));
  // The field is 66 wide: 60 letters and 6 blanks.
  EXPECT_EQ(Last().Text(10, 3, 66), sixty + "      ");
  EXPECT_EQ(Last().Text(11, 3, 66), std::string(66, ' '));
  EXPECT_EQ(Trimmed(11, 71, 8), "НЕЗАЧЕТ");
}

TEST_F(TaskResultsTest, CtrlEnterOpensLikeEnterAndCtrlEscLeavesLikeEsc) {
  // Ctrl+Enter on the summary's second row: the tasks of 102; Ctrl+Enter on
  // a task: its detail; then Ctrl+Esc from the task list: the summary.
  std::vector<int> keys = ToSummary();
  keys.insert(keys.end(), {kDown, kCtrlEnter});
  EXPECT_FALSE(Run(RZAC, keys));
  EXPECT_EQ(Trimmed(5, 20, 50), "Упражнение 102");
  // The keys accumulate: each Run starts again at the group list and replays the whole path with
  // the new keys at its end.
  keys.insert(keys.end(), {kDown, kCtrlEnter});
  EXPECT_FALSE(Run(RZAC, keys));
  EXPECT_EQ(Last().Text(7, 33, 16), "НАЗВАНИЕ ЗАДАНИЯ");
  EXPECT_EQ(data::State().CurTask, 2);
  // Esc closes the detail, then Ctrl+Esc the task list.
  keys.insert(keys.end(), {kEsc, kCtrlEsc});
  EXPECT_FALSE(Run(RZAC, keys));
  ASSERT_TRUE(SummaryShown());
  // The separator line on row 5 proves that the task list is closed; SummaryShown alone would hold
  // with it open.
  EXPECT_EQ(Last().Text(5, 1, 80), "╠" + Repeat("═", 78) + "╣");
  keys.push_back(kCtrlEsc);
  EXPECT_TRUE(Run(RZAC, keys)) << "Ctrl+Esc leaves the summary too";
}

TEST_F(TaskResultsTest, BackFromTheTasksTheSummaryPageStartsAtTheChosenExercise) {
  // With these, all six exercises have a row, so a page starting at 103 is full: 103 to 106.
  for (int ku = 103; ku <= 106; ++ku) AddResult({7, ku, 1, {1}});
  std::vector<int> keys = ToSummary();
  keys.insert(keys.end(), {kDown, kDown, kEnter, kEsc});
  EXPECT_FALSE(Run(RZAC, keys));
  ASSERT_TRUE(SummaryShown());
  EXPECT_EQ(Last().Text(9, 19, 14), "Упражнение 103");
  EXPECT_EQ(BarRow(9, 12, 40), 9);
  EXPECT_EQ(Last().Text(5, 1, 80), "╠" + Repeat("═", 78) + "╣") << "the task list closed";
  EXPECT_EQ(data::State().CurExercise, 103);
}

// ---- REE3 -------------------------------------------------------------------

class TaskDetailTest : public ReviewTest {
 protected:
  void SetUp() override {
    ReviewTest::SetUp();
    AddRule(5, "Правило о безударных гласных.");
    // The pupil's line stored next differs from the correct answer by one letter, so showing
    // either in the other's place fails the test.
    AddTask({101, 11, 1, "Вставьте буквы", "в_да, л_сной", {"вода, лесной"}, {}, 5});
    AddResult({7, 101, 11, {0}, {"вода, лисной"}});
    AddTask({101, 12, 2, "Выделите гласные и согласные", "мама мыла раму",
             {"", "а а ы а а у", "м м м л р м"}, {"Гласные", "Согласные", "", "", "", "", "", "", "Девятая"}});
    // The pupil's marks keep the spacing of the sentence and the correct lines do not, which tells
    // the two apart on screen. Category 9 has a name and a mark but no correct line, so the far
    // end of the nine is tested as well.
    AddResult({7, 101, 12, testing::Marking({1, 0}), {" а а  ы а  а у", "м м  м л  р м", "", "", "", "", "", "", "девять"}});
  }
  std::vector<int> ToDetail(int task) const {
    std::vector<int> keys = ToSummary();
    keys.push_back(kEnter);
    // `task` is the position in the list counted from 1, not the task number: 1 opens task 11 and
    // 2 opens task 12.
    for (int i = 1; i < task; ++i) keys.push_back(kDown);
    keys.push_back(kEnter);
    return keys;
  }
};

TEST_F(TaskDetailTest, ThePlainViewCellByCell) {
  EXPECT_FALSE(Run(RZAC, ToDetail(1)));
  const Snapshot& s = Last();
  // The task list's title and separator rows stay in view above it.
  EXPECT_EQ(s.Text(5, 20, 14), "Упражнение 101");
  EXPECT_EQ(s.Text(6, 1, 1), "╠");
  struct Cell {
    int row, col;
    std::string text;
    int attr;
  };
  const std::vector<Cell> cells = {
      {7, 33, "НАЗВАНИЕ ЗАДАНИЯ", kHeading},
      {8, 11, Padded("Вставьте буквы", 60), kHeading},
      {9, 32, "ПРАВИЛО ДЛЯ ЗАДАНИЯ", kHeading},
      {10, 3, Padded("Правило о безударных гласных.", 76), kHeading},
      {12, 30, "ПРЕДЛОЖЕНИЕ ДЛЯ РАБОТЫ", kHeading},
      {13, 2, Padded("в_да, л_сной", 78), 0x3E},
      {14, 35, "ОТВЕТ УЧЕНИКА", kHeading},
      {15, 2, Padded("вода, лисной", 78), 0x3F},
      {16, 33, "ПРАВИЛЬНЫЙ ОТВЕТ", kHeading},
      {17, 2, Padded("вода, лесной", 78), 0x3E},
  };
  for (const Cell& c : cells) {
    std::size_t pos = 0;
    int n = 0;
    // Counts characters, not bytes: a Cyrillic letter takes two bytes in UTF-8, so size() would
    // run far past the end of the field.
    while (pos < c.text.size()) {
      pc::DecodeUtf8(c.text, &pos);
      ++n;
    }
    EXPECT_EQ(s.Text(c.row, c.col, n), c.text) << c.row;
    EXPECT_EQ(s.Attr(c.row, c.col), c.attr) << c.row;
    EXPECT_EQ(s.Attr(c.row, c.col + n - 1), c.attr) << c.row;
  }
  // Row 2 painted 0 on 7 from column 11 for 63 columns.
  EXPECT_EQ(s.Attr(8, 73), kHeading);
  EXPECT_EQ(s.Attr(8, 74), kFrame);
  for (int r = 7; r <= 18; ++r) {
    EXPECT_EQ(s.Text(r, 1, 1), "║") << r;
    EXPECT_EQ(s.Text(r, 80, 1), "║") << r;
  }
  // The window starts on screen row 7 and its frame is 13 rows high, so the bottom line is on 7 +
  // 13 - 1 = 19. The six rows below belong to the window and hide the task list, blank in the
  // window's colour.
  EXPECT_EQ(s.Text(19, 1, 80), "╚" + Repeat("═", 78) + "╝");
  for (int r = 20; r <= 25; ++r) {
    EXPECT_EQ(s.Text(r, 1, 80), std::string(80, ' ')) << r;
    EXPECT_EQ(s.Attr(r, 40), kFrame) << r;
  }
}

TEST_F(TaskDetailTest, AnyKeyClosesThePlainView) {
  // The character is written as int{'x'} because the loop takes its type from the list, whose
  // elements must all be of one type.
  for (int key : {kEsc, kEnter, kDown, int{'x'}, kCtrlEsc}) {
    std::vector<int> keys = ToDetail(1);
    keys.push_back(key);
    EXPECT_FALSE(Run(RZAC, keys)) << key;
    EXPECT_EQ(Trimmed(10, 3, 66), "Вставьте буквы") << "back in the task list after " << key;
    EXPECT_EQ(BarRow(10, 22, 40), 10) << key;
  }
}

TEST_F(TaskDetailTest, AMissingRulePageShowsABlankRuleLine) {
  // Rule 77 is never stored, while the task itself is complete; the title check shows that the
  // view still opens. As task 13 it is third in the list.
  AddTask({101, 13, 1, "Без правила", "с_да", {"сада"}, {}, 77});
  AddResult({7, 101, 13, {1}, {"сада"}});
  EXPECT_FALSE(Run(RZAC, ToDetail(3)));
  EXPECT_EQ(Last().Text(8, 11, 11), "Без правила");
  EXPECT_EQ(Last().Text(10, 3, 76), std::string(76, ' '));
}

TEST_F(TaskDetailTest, TheMarkingViewCellByCell) {
  EXPECT_FALSE(Run(RZAC, ToDetail(2)));
  const Snapshot& s = Last();
  EXPECT_EQ(s.Text(7, 3, 16), "НАЗВАНИЕ ЗАДАНИЯ");
  EXPECT_EQ(s.Attr(7, 3), kHeading);
  EXPECT_EQ(s.Text(7, 20, 60), Padded("Выделите гласные и согласные", 60));
  EXPECT_EQ(s.Attr(7, 20), kHeading);
  EXPECT_EQ(s.Attr(7, 79), kHeading);
  EXPECT_EQ(s.Text(8, 30, 22), "ПРЕДЛОЖЕНИЕ ДЛЯ РАБОТЫ");
  EXPECT_EQ(s.Text(9, 2, 78), Padded("мама мыла раму", 78));
  // The sentence is 14 on 7, the same byte as the frame's colour.
  EXPECT_EQ(s.Attr(9, 2), kFrame);
  EXPECT_EQ(s.Text(10, 34, 14), "ОТВЕТЫ УЧЕНИКА");
  EXPECT_EQ(s.Attr(10, 34), kHeading);
  // The pupil's marks of the nine categories on screen rows 11 to 19; the
  // bar (15 on 1) on category 1, the others 15 on 7.
  EXPECT_EQ(s.Text(11, 2, 78), Padded(" а а  ы а  а у", 78));
  EXPECT_EQ(s.Text(12, 2, 78), Padded("м м  м л  р м", 78));
  EXPECT_EQ(s.Text(19, 2, 78), Padded("девять", 78));
  for (int c : {2, 79}) {
    // 0x1F is 15 on 1, the bar; 0x7F is 15 on 7, the colour the fields were declared with. Both
    // ends of the 78 cells are checked.
    EXPECT_EQ(s.Attr(11, c), 0x1F) << c;
    for (int r = 12; r <= 19; ++r) EXPECT_EQ(s.Attr(r, c), 0x7F) << r << "," << c;
  }
  EXPECT_EQ(s.Text(20, 1, 80), "╠" + Repeat("═", 78) + "╣");
  // The cyan panel: what category 1 had to mark.
  EXPECT_EQ(s.Text(21, 22, 23), "ЧТО НУЖНО БЫЛО ВЫДЕЛИТЬ");
  EXPECT_EQ(s.Attr(21, 22), 0x30);
  EXPECT_EQ(s.Text(21, 46, 15), Padded("Гласные", 15));
  EXPECT_EQ(s.Attr(21, 46), 0x3A);
  EXPECT_EQ(s.Text(22, 33, 16), "ПРАВИЛЬНЫЙ ОТВЕТ");
  EXPECT_EQ(s.Attr(22, 33), 0x30);
  EXPECT_EQ(s.Text(23, 2, 78), Padded("а а ы а а у", 78));
  EXPECT_EQ(s.Attr(23, 2), 0x3E);
  EXPECT_EQ(s.Attr(23, 79), 0x3E);
  for (int r = 21; r <= 23; ++r) {
    // Row 23 is left out because its last cell belongs to the correct-answer field, 14 on 3,
    // checked above.
    if (r < 23) {
      EXPECT_EQ(s.Attr(r, 79), 0x3F) << "the cyan panel, row " << r;
    }
    EXPECT_EQ(s.Text(r, 1, 1), "║") << r;
    EXPECT_EQ(s.Attr(r, 1), kFrame) << r;
  }
  EXPECT_EQ(s.Text(24, 1, 80), "╚" + Repeat("═", 78) + "╝");
  EXPECT_EQ(s.Attr(21, 2), 0x3F);
  EXPECT_EQ(s.Attr(22, 2), 0x3F);
  // The marking view is 18 rows high from row 7 and ends on 24, one row above the end of the task
  // list's window.
  EXPECT_EQ(s.Text(25, 1, 1), "╚") << "the task list's frame below";
}

TEST_F(TaskDetailTest, TheCategoryBarMovesWithoutWrapping) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int category;
  };
  const std::vector<Case> cases = {
      {"Down once", {kDown}, 2},
      {"Up on category 1 stays", {kUp}, 1},
      {"Down nine times stops on 9", {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown}, 9},
      {"other keys change nothing", {kDown, kEnter, 'x', kPgDn}, 2},
      {"down and up", {kDown, kDown, kUp}, 2},
  };
  for (const Case& c : cases) {
    std::vector<int> keys = ToDetail(2);
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    EXPECT_FALSE(Run(RZAC, keys)) << c.what;
    // Marks stand on window rows m + 4 of a window at screen row 7, hence screen row m + 10.
    // Checking all nine also proves that the bar left the category it came from.
    for (int m = 1; m <= 9; ++m) EXPECT_EQ(Last().Attr(m + 10, 40), m == c.category ? 0x1F : 0x7F) << c.what << " " << m;
    const std::vector<std::string> names = {"Гласные", "Согласные", "", "", "", "", "", "", "Девятая"};
    const std::vector<std::string> correct = {"а а ы а а у", "м м м л р м", "", "", "", "", "", "", ""};
    EXPECT_EQ(Last().Text(21, 46, 15), Padded(names[static_cast<std::size_t>(c.category - 1)], 15)) << c.what;
    EXPECT_EQ(Last().Text(23, 2, 78), Padded(correct[static_cast<std::size_t>(c.category - 1)], 78)) << c.what;
  }
  // Esc from any category closes the view; the task list is back.
  for (int downs : {0, 4, 8}) {
    std::vector<int> keys = ToDetail(2);
    for (int i = 0; i < downs; ++i) keys.push_back(kDown);
    keys.push_back(kEsc);
    EXPECT_FALSE(Run(RZAC, keys)) << downs;
    EXPECT_EQ(Trimmed(11, 3, 66), "Выделите гласные и согласные") << downs;
    EXPECT_EQ(BarRow(10, 22, 40), 11) << "the same page and row after " << downs;
  }
}

TEST_F(TaskDetailTest, EscAllTheWayBackToWhereTheReviewWasCalled) {
  std::vector<int> keys = ToDetail(2);
  keys.insert(keys.end(), {kEsc, kEsc, kEsc});
  EXPECT_TRUE(Run(RZAC, keys));
  // Read from the machine itself, not from the last snapshot, which was taken at a key wait while
  // a window was still open.
  EXPECT_EQ(h.Text(1, 1, 80), std::string(80, ' ')) << "every window closed";
}

}  // namespace
}  // namespace results
