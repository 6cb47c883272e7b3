// Editing through a template: typing into the letters kind, blanks into the
// spacing kind.
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/exercise/edit.h"
#include "tutor/exercise/session.h"
#include "tutor/exercise/test/fixture.h"

namespace exercise::test {
namespace {

using namespace pc::key;

// Runs the exercise screen on scripted keys and compares the screen cells, colours, cursor column,
// beeps and session slots with what template editing should leave. The fixtures store tasks before
// Start opens the exercise; Keys then plays a script against it. Position p of a task's line
// stands at column p + 1, and task 1 is on row 2. In the letters tests typing changes the screen
// and not the slot, while in the spacing tests Space and Del change the slot's text and template
// together.
std::string Cp(const std::string& utf8) { return pc::ToCp866(utf8); }
// The cast to unsigned char keeps Cyrillic codes positive where char is signed: "о" is AEh and
// must come out as 174, not -82.
int Code(const char* utf8) { return static_cast<unsigned char>(Cp(utf8)[0]); }

class LettersTest : public ExerciseTest {
 protected:
  void SetUp() override {
    ExerciseTest::SetUp();
    // Positions 1-3 Cyrillic, 4 the case mark, 5 blank, 6 digit, 7 any,
    // 8 Latin, 9 exact Ж; 77 Cyrillic, 78 left blank by the loading.
    std::string tmpl = "RRRЇ NXLЖ"  // Ї is F4h
                        + std::string(67, ' ') + "RR";
    // Text and template both fill the 78 positions: 11 + 65 + 2 and 9 + 67 + 2. Position 5 holds д
    // under a blank template, and positions 6 to 9 hold the digits 1 to 4, which is what a refused
    // key leaves to be seen there.
    AddTask({.kz = 1, .vz = 1, .text = "к.т д123456" + std::string(65, ' ') + "яя", .tmpl = tmpl});
  }
  int Col() const { return Session().CursorColumn; }
  // Counts from the starting column 2, so To(5) is three Rights and To(2) none. A col below 2
  // would turn into a huge size.
  std::vector<int> To(int col) { return std::vector<int>(static_cast<std::size_t>(col - 2), kRight); }
};

TEST_F(LettersTest, TypedCharacterMovesOnAndShowsInItsColours) {
  Start(1);
  Keys({kRight, Code("о")});
  EXPECT_EQ(Col(), 4);
  EXPECT_EQ(Text(2, 2, 3), "кот");
  EXPECT_EQ(Fore(2, 3), 11);
  EXPECT_EQ(Back(2, 3), 3);
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(Session().TaskSlots[1].SlotText.substr(0, 3), Cp("к.т"));  // only the screen changes
  // Del brings back the dot from the slot's unchanged text and leaves the cursor in place.
  Keys({kLeft, kDel});
  EXPECT_EQ(Col(), 3);
  EXPECT_EQ(Text(2, 3, 1), ".");
  // The cell shows its own colours again once the cursor has left it.
  Keys({kLeft});
  EXPECT_EQ(Fore(2, 3), 1);
  EXPECT_EQ(Back(2, 3), 3);
}

TEST_F(LettersTest, KeysByPosition) {
  struct Case {
    const char* what;
    int col;
    int key;
    bool beep;
    const char* shown;  // UTF-8, the cell at col afterwards
    int col_after;
  };
  // Column = position + 1 again, so column 5 is the case mark and column 10 the exact Ж. Codes 240
  // and 241 lie apart from the other Cyrillic letters in code page 866 and need cases of their
  // own. 256 + 'a' is 353, whose low byte is the letter a: a check on the low byte alone would
  // take it. Column 79 is position 78, whose R the loading has blanked, hence the beep.
  const std::vector<Case> cases = {
      {"Cyrillic takes Ё", 2, 240, false, "Ё", 3},
      {"Cyrillic takes ё", 2, 241, false, "ё", 3},
      {"Cyrillic takes a blank", 2, ' ', false, " ", 3},
      {"Cyrillic refuses Latin", 2, 'a', true, "к", 2},
      {"case mark", 5, Code("а"), true, " ", 5},
      {"Del on the case mark", 5, kDel, true, " ", 5},
      {"blank template", 6, 'a', true, "д", 6},
      {"Del on a blank template", 6, kDel, true, "д", 6},
      {"digit takes Alt+1", 7, Alt('1'), false, "1", 8},
      {"any takes Enter as code 1", 8, kEnter, false, "☺", 9},
      {"Latin refuses a named key", 9, 256 + 'a', true, "3", 9},
      {"exact Ж", 10, Code("Ж"), false, "Ж", 11},
      {"exact refuses ж", 10, Code("ж"), true, "4", 10},
      {"typing at 78 goes on to 79", 78, Code("ю"), false, "ю", 79},
      {"79 takes nothing", 79, Code("ю"), true, "я", 79},
  };
  for (const Case& c : cases) {
    Start(1);
    Keys(To(c.col));
    Keys({c.key});
    EXPECT_EQ(Beeps(), c.beep ? 1 : 0) << c.what;
    EXPECT_EQ(Text(2, c.col, 1), c.shown) << c.what;
    EXPECT_EQ(Col(), c.col_after) << c.what;
    // Ends this run, since To counts from column 2 and the next case expects the task as it was
    // stored.
    scope_.reset();
  }
}

TEST_F(LettersTest, TheBeepIsTheWarningTone) {
  Start(1);
  Keys({'a'});
  std::vector<pc::RecordingSpeaker::Event> pieces = machine_.speaker.Pieces();
  // Stops the test here on an empty list, where front() would be undefined.
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.front(), (pc::RecordingSpeaker::Event{150, 160}));
}

TEST_F(LettersTest, SolvedRowsAndRowsWithoutATaskTakeNoKey) {
  Start(1);
  // A blank line is what marks a task as solved. It is set after Start, because the loading fills
  // the slot. The keys after Down go to row 3, which has no task.
  Session().TaskSlots[1].SlotText = std::string(78, ' ');
  Keys({Code("о"), kDel, ' ', kDown, 'a', kDel, F(2), kCtrlRight});
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(Text(3, 2, 3), "   ");
  EXPECT_EQ(Col(), 2);
}

TEST_F(LettersTest, ColumnEightyBeepsOnEveryKey) {
  Start(1);
  // End stops at column 79, and Tab goes on to the frame at column 80.
  Keys({kEnd, kTab});
  ASSERT_EQ(Col(), 80);
  Keys({'a', kDel, ' '});
  EXPECT_EQ(Beeps(), 3);
  EXPECT_EQ(Text(2, 80, 1), "█");
}

class SpacingTest : public ExerciseTest {
 protected:
  void SetUp() override {
    ExerciseTest::SetUp();
    // Marks on the Т of "крот" and on the blank between the words.
    AddTask({.kz = 1, .vz = 3, .text = "кротик нора", .tmpl = "   S  S"});
    std::string full(78, 'x');
    // Marks at 76 to 78, of which the loading blanks the last; so 76 and 77 remain.
    AddTask({.kz = 2, .vz = 3, .text = full, .tmpl = std::string(75, ' ') + "XXX"});
  }
  const TaskSlot& Slot(int t) { return Session().TaskSlots[static_cast<std::size_t>(t)]; }
};

TEST_F(SpacingTest, SpaceInsertsAndDelRemoves) {
  Start(1);
  // Copies, because the slot itself changes under the keys and is compared with them after the
  // Del.
  const std::string text = Slot(1).SlotText, tmpl = Slot(1).SlotTemplate;
  Keys({kRight, kRight, kRight, ' '});
  EXPECT_EQ(Text(2, 2, 13), "кро тик нора ");
  // The mark at 4 stays with the new blank, position 5 gets none, and the mark at 7 moves to 8.
  EXPECT_EQ(Slot(1).SlotTemplate.substr(0, 8), "   S   S");
  EXPECT_EQ(Fore(2, 6), 1);
  EXPECT_EQ(Fore(2, 5), 0);  // the cursor stays, on the new blank
  EXPECT_EQ(Back(2, 5), 6);
  EXPECT_EQ(Beeps(), 0);
  Keys({' '});
  EXPECT_EQ(Beeps(), 1);  // a blank is there now
  // One beep again and not two: the count starts afresh between these checks.
  Keys({kRight, ' '});
  EXPECT_EQ(Beeps(), 1);  // the moved letter has no mark
  Keys({kLeft, kDel});
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(Slot(1).SlotText, text);
  EXPECT_EQ(Slot(1).SlotTemplate, tmpl);
  EXPECT_EQ(Text(2, 2, 11), "кротик нора");
}

TEST_F(SpacingTest, KeysThatBeep) {
  struct Case {
    const char* what;
    std::vector<int> keys;
  };
  // Three Rights reach column 5, the marked т, where Del finds no blank to remove. Position 1 has
  // no mark, so even Space beeps there.
  const std::vector<Case> cases = {
      {"Space on a blank", {kRight, kRight, kRight, kRight, kRight, kRight, kRight, ' '}},
      {"Del on a letter", {kRight, kRight, kRight, kDel}},
      {"another key", {kRight, kRight, kRight, 'a'}},
      {"a position without a mark", {' '}},
      {"column 80", {kEnd, kTab, ' '}},
  };
  for (const Case& c : cases) {
    Start(1);
    Keys(c.keys);
    EXPECT_EQ(Beeps(), 1) << c.what;
    EXPECT_EQ(Text(2, 2, 11), "кротик нора") << c.what;
    scope_.reset();
  }
}

TEST_F(SpacingTest, TheLastCharacterDropsOffAndColumnSeventyNine) {
  Start(1);
  Keys({kDown, kEnd, kLeft, kLeft, ' '});  // position 76 of a full line
  EXPECT_EQ(Slot(2).SlotText, std::string(75, 'x') + " xx");
  // The mark of 77 has moved to 78, the Space's own mark stays at 76.
  EXPECT_EQ(Slot(2).SlotTemplate, std::string(75, ' ') + "X X");
  // The moved mark now lies under the cursor. Nothing is left to push right, so the last x is
  // simply lost.
  Keys({kEnd, ' '});  // column 79
  EXPECT_EQ(Slot(2).SlotText, std::string(75, 'x') + " x ");
  EXPECT_EQ(Slot(2).SlotTemplate, std::string(75, ' ') + "X X");
  // The blank removed at 78 is replaced by another, so the text looks the same; the change shows
  // in the template, which loses its mark.
  Keys({kDel});
  EXPECT_EQ(Slot(2).SlotText, std::string(75, 'x') + " x ");
  EXPECT_EQ(Slot(2).SlotTemplate, std::string(75, ' ') + "X  ");
  EXPECT_EQ(Beeps(), 0);
}

}  // namespace
}  // namespace exercise::test
