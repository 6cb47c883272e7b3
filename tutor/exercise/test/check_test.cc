// The answer check on Esc and the result records of the credit test.
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/exercise/check.h"
#include "tutor/exercise/session.h"
#include "tutor/exercise/test/fixture.h"

namespace exercise::test {
namespace {

using namespace pc::key;

std::string Cp(const std::string& utf8) { return pc::ToCp866(utf8); }
// Converts before filling up: in UTF-8 a Cyrillic letter takes two bytes, so filling first would
// leave the line short of 78 characters.
std::string Line(const std::string& utf8) {
  std::string s = Cp(utf8);
  s.resize(78, ' ');
  return s;
}

class CheckTest : public ExerciseTest {
 protected:
  // A slot counts as solved once its text is blank, so a task that was blank from the start passes
  // here too.
  bool Solved(int t) { return Session().TaskSlots[static_cast<std::size_t>(t)].Done(); }
  // The stored result of task kz for pupil 9 and exercise ku, or false.
  bool Result(int32_t ku, int32_t kz) {
    // Clearing first keeps values of an earlier read from passing for this record. After true, the
    // caller finds the record in data::REZ.
    data::REZ.ClearRecord();
    data::REZ.KC = 9;
    data::REZ.KU = ku;
    data::REZ.KZ = kz;
    files::GET(data::REZ, data::REZ.UZK);
    return files::ERRORCODE() == 0;
  }
  void Credit() {
    data::State().TestMode = data::kCreditTest;
    // The same pupil number that Result looks up.
    data::State().CurPupil = 9;
  }
};

TEST_F(CheckTest, LettersCompareWithoutBlanksAndByCaseMark) {
  struct Case {
    const char* what;
    std::string text, tmpl, answer;
    bool solved;
  };
  // In code page 866 "Ї" is the byte F4h, the CaseMark, so the template "  Ї" makes case count.
  // The first two cases show what is overlooked without it.
  const std::vector<Case> cases = {
      {"blanks never count", "к о т", "", "кот", true},
      {"case ignored without the mark", "Кот", "", "кОТ", true},
      {"ё and Ё differ", "ёж", "", "Ёж", false},
      {"the mark makes case count", "Кот", "  Ї", "кот", false},
      {"the mark, same case", "кот", "  Ї", "кот", true},
      {"different letters", "кит", "", "кот", false},
  };
  int32_t ku = 0;
  for (const Case& c : cases) {
    // Each case is an exercise of its own. The tasks of earlier cases stay in the file, but
    // LoadTasks takes only those of the exercise being run.
    ++ku;
    AddTask({.ku = ku, .kz = ku, .vz = 1, .text = c.text, .tmpl = c.tmpl, .answers = {c.answer}});
    Start(ku);
    Keys({kEsc});
    EXPECT_EQ(Solved(1), c.solved) << c.what;
    EXPECT_EQ(Text(2, 2, 5), c.solved ? "     " : Pad(c.text, 5)) << c.what;
    // Training ends with the check that solves the last task: Ctrl+Esc is left over.
    EXPECT_EQ(machine_.keyboard.keys.size(), c.solved ? 1u : 0u) << c.what;
    // The left-over Ctrl+Esc would otherwise be the first key of the next case and end it before
    // its check.
    machine_.keyboard.keys.clear();
    scope_.reset();
  }
}

TEST_F(CheckTest, TypedLettersAreWhatIsChecked) {
  AddTask({.kz = 1, .vz = 1, .text = "к.т", .tmpl = " R", .answers = {"кот"}});
  AddTask({.kz = 2, .vz = 1, .text = "д.м", .tmpl = " R", .answers = {"дом"}});
  Start(1);
  // The template " R" locks position 1 and takes a Cyrillic letter at position 2, which one step
  // to the right reaches. The mask keeps the key code positive: "о" is 174, and as a signed char
  // it would be negative and outside the range in IsCyrillic.
  Keys({kRight, pc::ToCp866("о")[0] & 0xFF, kEsc});
  EXPECT_TRUE(Solved(1));
  EXPECT_FALSE(Solved(2));
  EXPECT_EQ(Text(2, 2, 3), "   ");
  EXPECT_EQ(Fore(2, 2), 1);
  EXPECT_EQ(Text(3, 2, 3), "д.м");
  EXPECT_EQ(Fore(2, 4), 0);  // the highlight is back on the cursor's cell
  // The highlight is painted with background 14 and reads back as 6, its lower three bits.
  EXPECT_EQ(Back(2, 4), 6);
}

TEST_F(CheckTest, MarkingComparesTheLettersOfEachCategoryInOrder) {
  struct Case {
    const char* what;
    std::vector<int> keys;            // from column 2
    std::vector<std::string> answers;  // lines 2.. of the answer
    std::vector<uint8_t> back;        // CB of categories 1..
    bool solved;
    std::vector<int> verdicts;  // categories 1..3
  };
  // Verdict 1 means the marked letters equal the answer, 0 that they differ, and 10 that the
  // category is unused and no letters are expected. In the last case category 1 expects nothing
  // and gets nothing, hence 1, while category 2 has the right letter marked on background 9 and
  // still gets 0.
  const std::vector<Case> cases = {
      {"vowel marked", {kRight, F(2)}, {"", "о"}, {4}, true, {1, 10, 10}},
      {"at other positions", {kRight, F(2)}, {"", "    о"}, {4}, true, {1, 10, 10}},
      {"not marked", {}, {"", "о"}, {4}, false, {0, 10, 10}},
      {"a digit takes no part", {F(2), F(2)}, {"", "д"}, {4}, true, {1, 10, 10}},
      {"an unused category with letters", {}, {"", "", "м"}, {4}, false, {1, 0, 10}},
      {"background above 7 never matches", {F(3)}, {"", "", "д"}, {4, 9}, false, {1, 0, 10}},
  };
  int32_t ku = 0;
  for (const Case& c : cases) {
    ++ku;
    std::vector<std::string> answers = c.answers;
    // Cases 4 and 6 get their own text and names by number, so moving or inserting a case means
    // changing these numbers, and the lookup of record 4 at the end.
    AddTask({.ku = ku, .kz = ku, .vz = 2, .text = ku == 4 ? "д1м" : "дом",
             .names = {"Гласные", ku == 6 ? "Девять" : ""}, .fore = {14, 2}, .back = c.back,
             .answers = answers});
    Credit();
    Start(ku);
    std::vector<int> keys = c.keys;
    keys.push_back(kEsc);
    Keys(keys);
    EXPECT_EQ(Solved(1), c.solved) << c.what;
    for (std::size_t m = 1; m <= 3; ++m)
      EXPECT_EQ(Session().MarkVerdict[m], c.verdicts[m - 1]) << c.what << " " << m;
    ASSERT_TRUE(Result(ku, ku)) << c.what;
    for (int m = 1; m <= 3; ++m) EXPECT_EQ(data::REZ.REZ(m), c.verdicts[m - 1]) << c.what << " " << m;
    EXPECT_EQ(data::REZ.REZ(10), 111) << c.what;
    scope_.reset();
  }
  // The digit coloured in case 4 stands among the marked characters.
  ASSERT_TRUE(Result(4, 4));
  // The digit has no part in the verdict, yet it is stored with the marked characters.
  EXPECT_EQ(data::REZ.PR1(1).str(), Line("д1"));
}

TEST_F(CheckTest, ACellUnderTheCursorOfAClearedRowLosesItsMark) {
  AddTask({.kz = 1, .vz = 2, .text = "дом", .names = {"Гласные"}, .fore = {14}, .back = {4},
           .answers = {"", "о"}});
  // The answer is wrong on purpose: with a task unsolved, training goes on after Esc and the last
  // kDown is still handled.
  AddTask({.kz = 2, .vz = 1, .text = "кот", .answers = {"кит"}});
  Start(1);
  // F2 marks "о" and moves on, and kLeft returns to it, so its saved colours are 14 on 4 when Esc
  // clears the row. kDown then paints the cell with the saved pair, which must by now be 1 on 3,
  // or a coloured blank would remain.
  Keys({kRight, F(2), kLeft, kEsc, kDown});
  EXPECT_TRUE(Solved(1));
  EXPECT_EQ(Text(2, 3, 1), " ");
  EXPECT_EQ(Fore(2, 3), 1);
  EXPECT_EQ(Back(2, 3), 3);
}

TEST_F(CheckTest, SpacingAndWordOrderCompareTheWholeLine) {
  AddTask({.kz = 1, .vz = 4, .text = "AB CDE", .answers = {"CDE AB"}});
  AddTask({.kz = 2, .vz = 3, .text = "котнора", .tmpl = "   S", .answers = {"кот нора"}});
  AddTask({.kz = 3, .vz = 3, .text = "котнора", .tmpl = "   S", .answers = {"кот  нора"}});
  Start(1);
  // kCtrlRight moves "AB" behind "CDE". In the second row three steps right reach position 4, the
  // "н" over the S of the template, and the blank typed there gives "кот нора".
  Keys({kCtrlRight, kDown, kRight, kRight, kRight, ' ', kDown, ' ', kEsc});
  EXPECT_TRUE(Solved(1));
  EXPECT_TRUE(Solved(2));
  EXPECT_FALSE(Solved(3));  // one blank is not two
}

TEST_F(CheckTest, CreditTestStoresEveryComparedTaskAndLeaves) {
  AddTask({.kz = 1, .vz = 1, .text = "кот", .answers = {"кот"}});
  AddTask({.kz = 2, .vz = 5, .text = "пять", .answers = {"пять"}});
  AddTask({.kz = 3, .vz = 1, .text = "", .answers = {"пусто"}});
  AddTask({.kz = 4, .vz = 4, .text = "b a", .answers = {"a b"}});
  Credit();
  machine_.clock.date = {2026, 12, 21, 1};
  Start(1, true);
  Keys({kEsc});
  EXPECT_EQ(machine_.keyboard.keys.size(), 1u);  // left after the one check
  // Four tasks give three records, because the third has no text and is not compared.
  EXPECT_EQ(files::RECORDS(data::REZ), 3u);
  ASSERT_TRUE(Result(1, 1));
  EXPECT_EQ(data::REZ.DATA.get(), 21122026);
  EXPECT_EQ(data::REZ.REZ(1), 1);
  EXPECT_EQ(data::REZ.PR1(1).str(), Line("кот"));
  ASSERT_TRUE(Result(1, 2));  // kind 5 is never solved
  EXPECT_EQ(data::REZ.REZ(1), 0);
  EXPECT_EQ(data::REZ.PR1(1).str(), Line("пять"));
  EXPECT_FALSE(Result(1, 3));  // blank from the start: never compared
  ASSERT_TRUE(Result(1, 4));
  // The letters are the same, but word order is judged on the whole line, so "b a" does not match
  // "a b".
  EXPECT_EQ(data::REZ.REZ(1), 0);
  EXPECT_EQ(data::REZ.PR1(1).str(), Line("b a"));
}

TEST_F(CheckTest, ALaterCreditTestRewritesTheFirstRecordOfTheKey) {
  AddTask({.kz = 1, .vz = 1, .text = "кот", .answers = {"кот"}});
  data::REZ.ClearRecord();
  data::REZ.KC = 9;
  data::REZ.KU = 1;
  data::REZ.KZ = 1;
  data::REZ.DATA = 1011990;
  // The second verdict and the second line have no part in a task of kind 1. They are set here to
  // show that the rewrite keeps them, while the date, the first verdict and the first line are
  // replaced.
  data::REZ.REZ(2) = 7;
  data::REZ.PR1(1) = "old";
  data::REZ.PR1(2) = "kept";
  files::ADD(data::REZ);
  Credit();
  Start(1, true);
  Keys({kEsc});
  EXPECT_EQ(files::RECORDS(data::REZ), 1u);
  ASSERT_TRUE(Result(1, 1));
  EXPECT_EQ(data::REZ.DATA.get(), DateNumber());
  EXPECT_EQ(data::REZ.REZ(1), 1);
  EXPECT_EQ(data::REZ.REZ(2), 7);
  EXPECT_EQ(data::REZ.PR1(1).str(), Line("кот"));
  EXPECT_EQ(data::REZ.PR1(2).str(), Line("kept"));
}

TEST_F(CheckTest, TrainingGoesOnUntilEveryTaskIsSolvedAndWritesNothing) {
  AddTask({.kz = 1, .vz = 1, .text = "к.т", .tmpl = " R", .answers = {"кот"}});
  // A task without text counts as solved from the start and does not hold training back.
  AddTask({.kz = 2, .vz = 1, .text = "", .answers = {"пусто"}});
  AddTask({.kz = 3, .vz = 1, .text = "дом", .answers = {"дом"}});
  Start(1);
  Keys({kEsc});
  EXPECT_FALSE(Solved(1));
  EXPECT_TRUE(Solved(3));
  EXPECT_EQ(machine_.keyboard.keys.size(), 0u);  // the loop went on to Ctrl+Esc
  // The same session goes on: the cursor is still at column 2 of the first task, so one step right
  // reaches the dot. Solving this last task ends the loop and leaves Ctrl+Esc unread.
  Keys({kRight, pc::ToCp866("о")[0] & 0xFF, kEsc});
  EXPECT_TRUE(Solved(1));
  EXPECT_EQ(machine_.keyboard.keys.size(), 1u);
  EXPECT_EQ(files::RECORDS(data::REZ), 0u);
}

TEST(DateNumberTest, DayMonthYear) {
  pc::Headless machine;
  machine.clock.date = {1996, 3, 5, 2};
  // The number is day * 1000000 + month * 10000 + year, so a day below 10 gives seven digits and
  // no leading zero.
  EXPECT_EQ(DateNumber(), 5031996);
}

}  // namespace
}  // namespace exercise::test
