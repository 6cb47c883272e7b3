// Loading an exercise's tasks into the slots, and what TEST1 does before
// the exercise screen runs.
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/data/program_state.h"
#include "tutor/exercise/exercise_start.h"
#include "tutor/exercise/load.h"
#include "tutor/exercise/session.h"
#include "tutor/exercise/test/fixture.h"

namespace exercise::test {
namespace {

// Checks how stored task records become session slots: their order and number, padded text,
// category colours, hint lines, templates and word lists. It also checks that RunExercise gives
// the caller's screen back. Most tests store tasks and call Start; the ordering test sets
// CurExercise, resets the session and calls LoadTasks itself. Slots count from 1, so loops run
// from 1 to TaskCount.
std::vector<int32_t> SlotNumbers() {
  std::vector<int32_t> out;
  for (int t = 1; t <= Session().TaskCount; ++t)
    out.push_back(Session().TaskSlots[static_cast<std::size_t>(t)].SlotTaskNo);
  return out;
}

// Refers to the live session, so the values change with the next loading.
const TaskSlot& Slot(int t) { return Session().TaskSlots[static_cast<std::size_t>(t)]; }

std::string Cp(const std::string& utf8) { return pc::ToCp866(utf8); }

using LoadTest = ExerciseTest;

// The limit of twenty applies to the reading order and the sorting comes after it. Records 125
// down to 101 are read as far as 106, so the slots hold 106 to 125 and the five lowest numbers are
// left out.
TEST_F(LoadTest, SlotsHoldTheFirstTwentyReadInAscendingTaskNumber) {
  struct Case {
    const char* what;
    std::vector<int32_t> added;  // in record-number order
    std::vector<int32_t> slots;
  };
  std::vector<Case> cases = {{"three unordered", {7, 3, 12}, {3, 7, 12}}, {"none", {}, {}}};
  Case twenty{"exactly twenty", {}, {}}, many{"twenty-five", {}, {}};
  for (int32_t n = 20; n >= 1; --n) twenty.added.push_back(n);
  for (int32_t n = 1; n <= 20; ++n) twenty.slots.push_back(n);
  for (int32_t n = 125; n >= 101; --n) many.added.push_back(n);
  for (int32_t n = 106; n <= 125; ++n) many.slots.push_back(n);
  cases.push_back(twenty);
  cases.push_back(many);
  int32_t ku = 10;
  // All cases are stored before the first loading, so each exercise is read with the others'
  // records around it. The one without tasks, exercise 12, must come out empty although 11 and 13
  // have some.
  for (const Case& c : cases) {
    ++ku;
    // Task numbers are unique across exercises: each case has its thousand.
    for (int32_t kz : c.added)
      AddTask({.ku = ku, .kz = ku * 1000 + kz, .text = "задача " + std::to_string(kz)});
    // A neighbouring exercise that the reading must stop before.
    AddTask({.ku = ku + 100, .kz = ku * 1000, .text = "чужая"});
  }
  // Back to the same start, so that both loops give a case the same exercise number.
  ku = 10;
  for (const Case& c : cases) {
    ++ku;
    data::State().CurExercise = ku;
    // Clears what the previous case loaded; the empty case expects slot 1 to be done.
    ResetSession();
    LoadTasks();
    std::vector<int32_t> want;
    for (int32_t kz : c.slots) want.push_back(ku * 1000 + kz);
    EXPECT_EQ(SlotNumbers(), want) << c.what;
    for (std::size_t t = 1; t <= c.slots.size(); ++t)
      EXPECT_EQ(Slot(static_cast<int>(t)).SlotText,
                Cp(Pad("задача " + std::to_string(c.slots[t - 1]), 78))) << c.what;
    // The slot after the last task must count as done, such as slot 4 after three tasks. Twenty
    // tasks leave no free slot to look at.
    if (c.slots.size() < 20) {
      EXPECT_TRUE(Slot(static_cast<int>(c.slots.size()) + 1).Done()) << c.what;
    }
  }
}

TEST_F(LoadTest, TwentyTasksFillEveryRow) {
  for (int32_t n = 1; n <= 20; ++n) AddTask({.kz = n, .title = "т", .text = "строка " + std::to_string(n)});
  Start(1);
  // Task r - 1 stands on row r, so the rows run from 2 to 21. Nine cells hold the longest text,
  // "строка 20".
  for (int r = 2; r <= 21; ++r) EXPECT_EQ(Text(r, 2, 9), Pad("строка " + std::to_string(r - 1), 9));
}

TEST_F(LoadTest, MarkingCategoriesThatANameLeavesUnused) {
  AddTask({.vz = 2,
           .text = "шар",
           .names = {"Гласные", "", "Согласные-", "Шипящие", "", "", "", "", ""},
           .fore = {1, 2, 3, 4, 5, 6, 7, 8, 9},
           .back = {9, 8, 7, 6, 5, 4, 3, 2, 1}});
  AddTask({.kz = 2, .vz = 2, .text = "шар", .names = {"-а", "б -", "в"}, .back = {1, 2, 3}});
  Start(1);
  const TaskSlot& s = Slot(1);
  // Index 0 is a filler for counting from 1. A blank name or one ending in a dash gets background
  // 30 in place of its own, while the letter colours stay as stored. Names 1 and 4 keep 9 and 6.
  const std::vector<int> used_back = {0, 9, 30, 30, 6, 30, 30, 30, 30, 30};
  for (std::size_t m = 1; m <= 9; ++m) {
    EXPECT_EQ(s.SlotMarkBack[m], used_back[m]) << m;
    EXPECT_EQ(s.SlotMarkFore[m], m) << m;
  }
  // An unused name still leaves its separating blank: two of them between Гласные and Шипящие make
  // a gap of three, and one in the next task makes a gap of two.
  EXPECT_EQ(s.SlotHints[1], screen::Center(Cp("Выделение: Гласные   Шипящие"), 78));
  EXPECT_EQ(s.SlotHints[2], std::string(78, ' '));
  EXPECT_EQ(Slot(2).SlotMarkBack[1], 1);
  // "б -" ends in a dash and is unused; "-а" merely begins with one and stays in use.
  EXPECT_EQ(Slot(2).SlotMarkBack[2], 30);
  EXPECT_EQ(Slot(2).SlotMarkBack[3], 3);
  EXPECT_EQ(Slot(2).SlotHints[1], screen::Center(Cp("Выделение: -а  в"), 78));
}

TEST_F(LoadTest, TemplatePositionSeventyEightIsAlwaysBlank) {
  const std::string tmpl(78, 'R');
  AddTask({.kz = 1, .vz = 1, .text = "кот", .tmpl = tmpl});
  AddTask({.kz = 2, .vz = 3, .text = "кот", .tmpl = tmpl});
  AddTask({.kz = 3, .vz = 2, .text = "кот", .tmpl = tmpl});
  Start(1);
  for (int t = 1; t <= 2; ++t) EXPECT_EQ(Slot(t).SlotTemplate, std::string(77, 'R') + " ") << t;
  // Kind 2 gets no template at all, even when its record has one.
  EXPECT_EQ(Slot(3).SlotTemplate, std::string(78, ' '));
  EXPECT_EQ(Slot(1).SlotHints[1], screen::Center(Cp("DEL - УДАЛИТЬ БУКВУ"), 78));
  EXPECT_EQ(Slot(2).SlotHints[2], screen::Center(Cp("Клавиша DEL - удалить лишние пробелы"), 78));
}

TEST_F(LoadTest, WordListHoldsOnlyTheCurrentTasksWords) {
  AddTask({.ku = 1, .kz = 1, .vz = 4, .text = "a b c d e f g"});
  AddTask({.ku = 2, .kz = 2, .vz = 4, .text = "  ab  cde f"});
  Start(1);
  // Seven words first, so that entries 4 to 7 would show up in the next exercise if they were not
  // cleared.
  EXPECT_EQ(Slot(1).WordCount(), 7);
  scope_.reset();
  Start(2);
  const TaskSlot& s = Slot(1);
  EXPECT_EQ(s.WordCount(), 3);
  // Start and length, counted in positions: two blanks put ab at 3, two more put cde at 7, and f
  // follows at 11. Nothing has been swapped yet, so source equals start.
  const std::vector<std::vector<int>> want = {{3, 2}, {7, 3}, {11, 1}};
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(s.SlotWordStart[i], want[i - 1][0]);
    EXPECT_EQ(s.SlotWordSource[i], want[i - 1][0]);
    EXPECT_EQ(s.SlotWordLen[i], want[i - 1][1]);
  }
  for (std::size_t i = 4; i <= 40; ++i)
    EXPECT_EQ(s.SlotWordStart[i] + s.SlotWordLen[i] + s.SlotWordSource[i], 0) << i;
  EXPECT_EQ(s.SlotHints[2], screen::Center(Cp("CTRL → - передвинуть слово вправо"), 78));
}

TEST_F(LoadTest, UnknownKindsShowTextAndTitleOnly) {
  // Just outside the kinds 1 to 4 on either side.
  for (uint8_t kind : {0, 5}) {
    AddTask({.ku = kind + 1, .kz = kind, .vz = kind, .title = "Заголовок", .text = "слово",
             .tmpl = "RRRR"});
    Start(kind + 1);
    Keys({});  // the loop's first turn shows the title
    const TaskSlot& s = Slot(1);
    EXPECT_EQ(s.SlotKind, kind);
    EXPECT_EQ(Text(2, 2, 5), "слово");
    // Nine letters in 62 cells leave 53 blanks, and the odd one goes to the left: 27 before, 26
    // after.
    EXPECT_EQ(Text(1, 9, 62), Pad(std::string(27, ' ') + "Заголовок", 62));
    EXPECT_EQ(s.SlotTemplate, std::string(78, ' '));
    EXPECT_EQ(s.SlotHints[1] + s.SlotHints[2], std::string(156, ' '));
    EXPECT_EQ(s.WordCount(), 0);
    scope_.reset();
  }
}

TEST_F(LoadTest, AnExerciseWithoutTasksClosesItsScreenAtOnce) {
  AddTask({.ku = 5, .kz = 1, .text = "есть"});
  screen::SETCOLOR(7, 0);
  screen::SHOW(2, 2, "caller");
  screen::SETCOLOR();
  // Exercise 6 has no records, although the file is not empty.
  data::State().CurExercise = 6;
  RunExercise();  // an empty key script: any key wait would throw
  EXPECT_EQ(Text(2, 2, 6), "caller");
  EXPECT_EQ(machine_.keyboard.reads, 0);
  EXPECT_EQ(Session().TaskCount, 0);
}

TEST_F(LoadTest, CtrlEscLeavesTheExerciseAndItsScreen) {
  AddTask({.ku = 5, .kz = 1, .text = "есть"});
  screen::SHOW(2, 2, "caller");
  for (uint8_t mode : {data::kTraining, data::kCreditTest}) {
    data::State().TestMode = mode;
    data::State().CurExercise = 5;
    // Set to another value first, so that ActionNone afterwards shows that the run itself reset
    // it.
    data::State().BrowseAction = data::ActionChange;
    machine_.keyboard.Push(pc::key::kCtrlEsc);
    RunExercise();
    EXPECT_EQ(data::State().BrowseAction, data::ActionNone);
    EXPECT_EQ(screen::CurrentColour(), -1);
    EXPECT_EQ(Text(2, 2, 6), "caller");  // the screen it covered is back
  }
  // One key for each of the two runs; the count is not reset between them.
  EXPECT_EQ(machine_.keyboard.reads, 2);
}

TEST(Upp, CapitalsOfTheFiftyNineLettersOnly) {
  const std::string in = pc::ToCp866("abz АБВ ёЁ эюя 1,-");
  std::string want = pc::ToCp866("ABZ АБВ ёЁ ЭЮЯ 1,-");
  // Padded after the conversion, because the 78 counts code page bytes and not UTF-8 bytes.
  want.resize(78, ' ');
  // ё stays small, while э, ю and я are raised. The result has 78 characters whatever the input:
  // shorter text is padded and 90 letters are cut.
  EXPECT_EQ(UPP(in), want);
  EXPECT_EQ(UPP(std::string(90, 'a')), std::string(78, 'A'));
}

}  // namespace
}  // namespace exercise::test
