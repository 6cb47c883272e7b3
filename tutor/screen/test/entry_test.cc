// The entry field's editing keys, and UPDATE / DISPLAY.
#include "pc/test/case_print.h"
#include "tutor/screen/test/fixture.h"

namespace screen::test {
namespace {

// A stop field, then an entry of 8 characters at screen row 3, column 5
// holding "Old".
struct EntryWindow {
  // Window position 2,2 and field position 2,4 both count from 1, so the entry lands on row 2 + 2
  // - 1 = 3 and column 2 + 4 - 1 = 5. The stop field is added first and becomes field 1, which
  // makes the entry field 2.
  EntryWindow() : def("ENTRY", 4, 20) {
    def.At(2, 2).Colour(Attr(0, 3));
    def.StopField();
    field = def.EntryField(2, 4, Picture::Text(8), Attr(0, 3), Attr(15, 1), Var(text));
  }
  // The array has no terminating zero, so the length must be given; the result keeps its trailing
  // blanks.
  std::string Value() const { return std::string(text, 8); }
  char text[8] = {'O', 'l', 'd', ' ', ' ', ' ', ' ', ' '};
  WindowDef def;
  int field = 0;
};

struct EntryCase {
  const char* name;
  std::vector<int> keys;
  const char* value;  // the variable afterwards
  const char* shown;  // the field on the screen afterwards
  // 2 means that ACCEPT ended on the entry itself, 1 that it went back to the stop field before
  // it.
  int field, beeps;
};
void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name << ": keys " << pc::test::KeyNames(c.keys) << " on \"Old\"";
}

class EntryKeys : public ScreenTest, public ::testing::WithParamInterface<EntryCase> {};

// Typing overwrites from the first character: a and b replace O and l, and d stays. After two
// Rights the cursor is on d, so Backspace removes l and gives "Od". Six inserted characters plus
// "Old" make nine, so the d falls off the end without a beep, while a ninth character typed over a
// full field is refused with one. Up leaves "Xld" on the screen but "Old" in the variable.
const EntryCase kEntryCases[] = {
    {"TypingOver", {'a', 'b', key::kEnter}, "abd     ", "abd     ", 2, 0},
    {"DownCompletesToo", {'a', key::kDown}, "ald     ", "ald     ", 2, 0},
    {"Inserting", {key::kIns, 'a', 'b', key::kEnter}, "abOld   ", "abOld   ", 2, 0},
    {"EndAppends", {key::kEnd, 'e', 'r', key::kEnter}, "Older   ", "Older   ", 2, 0},
    {"HomeAfterEnd", {key::kEnd, key::kHome, 'C', key::kEnter}, "Cld     ", "Cld     ", 2, 0},
    {"DelAtTheStart", {key::kDel, key::kEnter}, "ld      ", "ld      ", 2, 0},
    {"BackspaceAfterRight", {key::kRight, key::kRight, key::kBackspace, key::kEnter}, "Od      ",
     "Od      ", 2, 0},
    {"BackspaceAtTheStartBeeps", {key::kBackspace, key::kEnter}, "Old     ", "Old     ", 2, 1},
    {"LeftAtTheStartBeeps", {key::kLeft, key::kEnter}, "Old     ", "Old     ", 2, 1},
    {"TypingPastTheEndBeeps", {'1', '2', '3', '4', '5', '6', '7', '8', '9', key::kEnter}, "12345678",
     "12345678", 2, 1},
    {"InsertDropsTheLastCharacter", {key::kIns, '1', '2', '3', '4', '5', '6', key::kEnter}, "123456Ol",
     "123456Ol", 2, 0},
    {"EscRestoresTheOldText", {'X', 'Y', key::kEsc}, "Old     ", "Old     ", 1, 0},
    {"UpKeepsTheEditOnScreen", {'X', key::kUp}, "Old     ", "Xld     ", 1, 0},
    {"NamedKeyBeeps", {key::F(3), key::kEnter}, "Old     ", "Old     ", 2, 1},
};

TEST_P(EntryKeys, EditsTheText) {
  const EntryCase& c = GetParam();
  EntryWindow e;
  Procedure scope;
  OPEN(e.def);
  // Makes ACCEPT begin on the entry instead of the stop field in front of it.
  SELECT(e.field);
  for (int k : c.keys) h.keyboard.Push(k);
  ACCEPT();
  EXPECT_EQ(FIELD(), c.field);
  EXPECT_EQ(KEYCODE(), c.keys.back());
  EXPECT_EQ(e.Value(), c.value);
  EXPECT_EQ(Text(3, 5, 8), c.shown);
  EXPECT_EQ(WarningBeeps(), c.beeps);
  EXPECT_TRUE(h.keyboard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, EntryKeys, ::testing::ValuesIn(kEntryCases),
                         pc::test::CaseName());

class Entry : public ScreenTest {};

TEST_F(Entry, EditingColourWhileEditedThenNormal) {
  EntryWindow e;
  Procedure scope;
  OPEN(e.def);
  std::vector<int> seen;
  // The colour has to be read while ACCEPT waits, because the editing colour is there only during
  // the edit. One key per ACCEPT gives one value per pass.
  SetKeyWaitHook([&] { seen.push_back(h.AttrAt(3, 5)); });
  SELECT(e.field);
  Keys({key::kEnter});
  ACCEPT();
  SETCOLOR(14, 1);
  SELECT(e.field);
  Keys({key::kEnter});
  ACCEPT();
  SETCOLOR();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], Attr(15, 1));
  // 14 on 1 becomes 1 on 6: the old foreground 14 is 8 + 6, and only the 6 is left as background.
  EXPECT_EQ(seen[1], Attr(1, 6));  // the current colour, exchanged
  EXPECT_EQ(LastWritten().row, 3);
  EXPECT_EQ(LastWritten().col, 5);
  EXPECT_EQ(LastWritten().width, 8);
}

// Up ends the field without storing. The second ACCEPT goes on from the text on the screen, so a
// plain Enter stores "Nld" and not "Old".
TEST_F(Entry, UpKeepsTheEditForTheNextPass) {
  EntryWindow e;
  Procedure scope;
  OPEN(e.def);
  SELECT(e.field);
  Keys({'N', key::kUp});
  ACCEPT();
  SELECT(e.field);
  Keys({key::kEnter});
  ACCEPT();
  EXPECT_EQ(e.Value(), "Nld     ");
}

TEST_F(Entry, UpdateAndDisplay) {
  EntryWindow e;
  Procedure scope;
  OPEN(e.def);
  // Writes straight to the entry's cells. UPDATE then reads all 8 cells back into the variable,
  // and DISPLAY goes the other way.
  SHOW(3, 5, "Typed");
  UPDATE();
  EXPECT_EQ(e.Value(), "Typed   ");
  e.text[0] = 'H';
  DISPLAY(e.field);
  EXPECT_EQ(Text(3, 5, 8), "Hyped   ");
}

TEST_F(Entry, NumberPictureTakesDigitsOnly) {
  int32_t n = 5;
  WindowDef w("", 2, 10);
  w.At(1, 1);
  w.EntryField(1, 1, Picture::Number(4), 0x07, 0x70, Var(&n));
  Procedure scope;
  OPEN(w);
  EXPECT_EQ(Text(1, 1, 4), "   5");
  // The x is refused with a beep. The first digit replaces the old 5 instead of joining it, and
  // the two Dels after 12 neither change the number nor beep.
  Keys({'x', '1', '2', key::kDel, key::kDel, key::kEnter});
  ACCEPT();
  EXPECT_EQ(n, 12);
  EXPECT_EQ(Text(1, 1, 4), "  12");
  EXPECT_EQ(WarningBeeps(), 1);
}

}  // namespace
}  // namespace screen::test
