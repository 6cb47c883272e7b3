// Colouring by category and swapping words.
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/exercise/session.h"
#include "tutor/exercise/test/fixture.h"

namespace exercise::test {
namespace {

using namespace pc::key;

// Tests two kinds of exercise through key scripts: colouring characters by category with the
// function keys, and swapping neighbouring words with Ctrl+arrows. Each fixture stores its tasks,
// and each test starts the exercise, plays keys and reads the cells back. Marks and swaps show on
// the screen while the slot's text stays as loaded; a swap is also recorded in the slot's word
// list.
class MarkingTest : public ExerciseTest {
 protected:
  // Category n answers to key F(n + 1). The line puts д, а and the comma at columns 2 to 4, a
  // blank at 5, the digits at 6 and 7, and a letter in the last column, 79, for the wrap test.
  void SetUp() override {
    ExerciseTest::SetUp();
    // Categories 1 and 9 used; 2 blank; 3 ends in a dash; 4 uses
    // background 9 (shown as 1); 5 blinks.
    AddTask({.kz = 1, .vz = 2, .text = "да, 12 нет" + std::string(67, ' ') + "я",
             .names = {"Гласные", "", "Согласные-", "Четыре", "Пять", "x", "x", "x", "Девять"},
             .fore = {14, 2, 3, 15, 20, 1, 1, 1, 12},
             .back = {4, 5, 6, 9, 2, 0, 0, 0, 5}});
  }
  int Col() const { return Session().CursorColumn; }
};

TEST_F(MarkingTest, KeysOnALetter) {
  struct Case {
    const char* what;
    int key;
    int beeps, col_after, fore, back;  // the cell at column 2 once the cursor has left it
  };
  // Background 9 loses its high bit and shows as 1; letter colour 20 is 16 + 4 and shows as 4. An
  // unused category is ignored without a beep or a step, whereas a key that means nothing here
  // beeps. Del steps on even where there is no mark to take off.
  const std::vector<Case> cases = {
      {"F2 is category 1", F(2), 0, 3, 14, 4},
      {"F10 is category 9", F(10), 0, 3, 12, 5},
      {"background 9 shows as 1", F(5), 0, 3, 15, 1},
      {"blinking letter colour", F(6), 0, 3, 4, 2},
      {"blank name", F(3), 0, 2, 1, 3},
      {"name ending in a dash", F(4), 0, 2, 1, 3},
      {"Del on a plain letter", kDel, 0, 3, 1, 3},
      {"F11", F(11), 1, 2, 1, 3},
      {"Enter", kEnter, 1, 2, 1, 3},
      {"a letter key", 'a', 1, 2, 1, 3},
  };
  for (const Case& c : cases) {
    Start(1);
    Keys({c.key});
    EXPECT_EQ(Beeps(), c.beeps) << c.what;
    EXPECT_EQ(Col(), c.col_after) << c.what;
    // A cursor still on the cell would hide the cell's own colours under its highlight.
    if (c.col_after == 2) Keys({kRight});
    EXPECT_EQ(Fore(2, 2), c.fore) << c.what;
    EXPECT_EQ(Back(2, 2), c.back) << c.what;
    scope_.reset();
  }
  Start(1);
  Keys({F(6)});
  EXPECT_NE(machine_.AttrAt(2, 2) & 0x80, 0);  // 20 is 4 with blink
}

TEST_F(MarkingTest, MarksStayOnTheScreenAndDelTakesThemOff) {
  Start(1);
  // Each mark steps the cursor on, so three F2 go from column 2 to 5, and the Right skips the
  // blank.
  Keys({F(2), F(2), F(2), kRight, F(10), F(10)});  // "да," and "12"
  EXPECT_EQ(Session().TaskSlots[1].SlotText.substr(0, 6), pc::ToCp866("да, 12"));
  for (int col : {2, 3, 4}) EXPECT_EQ(Back(2, col), 4) << col;  // the comma too
  for (int col : {6, 7}) EXPECT_EQ(Back(2, col), 5) << col;     // and the digits
  Keys({kHome, kRight, kDown, kUp, kEnd, kHome});                 // passing over
  // Column 2 is left out because the last Home put the cursor on it.
  for (int col : {3, 4}) EXPECT_EQ(Fore(2, col), 14) << col;
  // Del steps to column 3, so column 2 can be read at once.
  Keys({kDel});
  EXPECT_EQ(Fore(2, 2), 1);
  EXPECT_EQ(Back(2, 2), 3);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(MarkingTest, ColumnSeventyNineWrapsToTwoAndBlanksBeep) {
  for (int key : {F(2), kDel}) {
    Start(1);
    Keys({kEnd});
    ASSERT_EQ(Col(), 79);
    Keys({key});
    // The wrap stays on the same row and does not go to the next task.
    EXPECT_EQ(Col(), 2) << key;
    EXPECT_EQ(Session().CursorRow, 2) << key;
    scope_.reset();
  }
  for (int key : {F(2), F(10), kDel}) {
    Start(1);
    Keys({kRight, kRight, kRight, key});  // the blank after the comma
    EXPECT_EQ(Beeps(), 1) << key;
    EXPECT_EQ(Col(), 5) << key;
    scope_.reset();
  }
}

class WordOrderTest : public ExerciseTest {
 protected:
  void SetUp() override {
    ExerciseTest::SetUp();
    AddTask({.kz = 1, .vz = 4, .text = "AB CDE F"});
    AddTask({.kz = 2, .vz = 4, .text = "AB  C"});
  }
  std::string Row(int r) const { return Text(r, 2, 10); }
  int Col() const { return Session().CursorColumn; }
};

TEST_F(WordOrderTest, Swaps) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::string row2, row3;
    int beeps;
  };
  // The cursor keeps its column, not its word. After the first Ctrl+Right it stands on CDE, so a
  // second one moves CDE right and restores the line; to take AB back, five Rights must first
  // reach it at column 7. In "AB  C" the gap of two blanks stays between the swapped words. On a
  // word Del, Space and a letter beep; at column 4, a blank, keys are ignored silently.
  const std::vector<Case> cases = {
      {"Ctrl+Right on AB", {kCtrlRight}, "CDE AB F  ", "AB  C     ", 0},
      {"and Ctrl+Left on AB again", {kCtrlRight, kRight, kRight, kRight, kRight, kCtrlLeft},
       "AB CDE F  ", "AB  C     ", 0},
      {"twice Ctrl+Right from the A", {kCtrlRight, kCtrlRight}, "AB CDE F  ", "AB  C     ", 0},
      {"the blanks keep their number", {kDown, kCtrlRight}, "AB CDE F  ", "C  AB     ", 0},
      {"Ctrl+Left on the first word", {kCtrlLeft}, "AB CDE F  ", "AB  C     ", 0},
      {"Ctrl+Right on the last word", {kEnd, kCtrlRight}, "AB CDE F  ", "AB  C     ", 0},
      {"the word's second blank", {kRight, kRight, kCtrlRight}, "AB CDE F  ", "AB  C     ", 0},
      {"Del, Space, a letter on a word", {kDel, ' ', 'x'}, "AB CDE F  ", "AB  C     ", 3},
      {"any key on a blank", {kRight, kRight, kDel, 'x', kCtrlLeft}, "AB CDE F  ", "AB  C     ", 0},
  };
  for (const Case& c : cases) {
    Start(1);
    Keys(c.keys);
    EXPECT_EQ(Row(2), c.row2) << c.what;
    EXPECT_EQ(Row(3), c.row3) << c.what;
    EXPECT_EQ(Beeps(), c.beeps) << c.what;
    scope_.reset();
  }
}

TEST_F(WordOrderTest, TheCursorStaysInItsColumnAndTheListInScreenOrder) {
  Start(1);
  Keys({kRight, kCtrlRight});
  EXPECT_EQ(Col(), 3);
  EXPECT_EQ(Fore(2, 3), 0);
  EXPECT_EQ(Back(2, 3), 6);
  EXPECT_EQ(Fore(2, 2), 1);
  const TaskSlot& s = Session().TaskSlots[1];
  // CDE came from position 4 and now starts at 1; AB came from 1 and starts at 5, after three
  // letters and one blank. F has not moved.
  const std::vector<std::vector<int>> want = {{4, 1, 3}, {1, 5, 2}, {8, 8, 1}};  // source, start, len
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(s.SlotWordSource[i], want[i - 1][0]) << i;
    EXPECT_EQ(s.SlotWordStart[i], want[i - 1][1]) << i;
    EXPECT_EQ(s.SlotWordLen[i], want[i - 1][2]) << i;
  }
  EXPECT_EQ(s.SlotText.substr(0, 8), "AB CDE F");  // the line itself never changes
}

TEST_F(WordOrderTest, ColumnEightyCountsTheWordEndingAtSeventyEight) {
  AddTask({.kz = 3, .vz = 4, .text = std::string(72, ' ') + "AB CDE"});
  Start(1);
  // The third task is on row 4. CDE ends in column 79, so column 80 lies just behind it and still
  // selects it for the swap.
  Keys({kDown, kDown, kEnd, kLeft, kLeft, kTab});
  ASSERT_EQ(Col(), 80);
  Keys({kCtrlLeft});
  EXPECT_EQ(Text(4, 74, 6), "CDE AB");
}

}  // namespace
}  // namespace exercise::test
