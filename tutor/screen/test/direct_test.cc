// Direct writes, the current colour, cell colours, the beep.
#include "pc/test/case_print.h"
#include "tutor/screen/test/fixture.h"

namespace screen::test {
namespace {

class Direct : public ScreenTest {};

struct ColourCase {
  std::optional<int> fore, back;
  int expected;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// ColourCase.
void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << "fore " << pc::test::Optional(c.fore) << " back " << pc::test::Optional(c.back);
}

class SetColour : public ScreenTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SetColour, GivesTheColourByte) {
  // A colour of 1Dh is set first, so that a half carried over from it would show: foreground 4
  // alone must give 04h, not 14h.
  SETCOLOR(13, 1);
  SETCOLOR(GetParam().fore, GetParam().back);
  EXPECT_EQ(CurrentColour(), GetParam().expected);
}

// In the first row 15 modulo 8 is 7, which gives 7Dh. In the fourth, 20 is 4 plus the blink bit
// and 9 becomes 1: 80h + 10h + 4 = 94h.
INSTANTIATE_TEST_SUITE_P(
    Table, SetColour,
    ::testing::Values(ColourCase{13, 15, 0x7D},           // light magenta on light grey
                      ColourCase{4, std::nullopt, 0x04},  // foreground alone: background 0
                      ColourCase{std::nullopt, 1, 0x17},  // background alone: foreground 7
                      ColourCase{20, 9, 0x94},            // 16-31 blink; background mod 8
                      ColourCase{std::nullopt, std::nullopt, -1}),
    pc::test::PrintedName());

// A call with no argument at all unsets the colour, but 1 * 16 + 14 = 1Eh must survive a border
// given by itself.
TEST_F(Direct, SetColourBorderAloneKeepsTheColour) {
  SETCOLOR(14, 1);
  SETCOLOR(std::nullopt, std::nullopt, 4);
  EXPECT_EQ(pc::Video::Get().State().border, 4);
  EXPECT_EQ(CurrentColour(), 0x1E);
}

TEST_F(Direct, ShowUsesTheCurrentColourOrKeepsTheCells) {
  PAINT(3, 1, 1, 80);  // no window, no colour: 07h
  SETCOLOR(14, 1);
  SHOW(3, 5, "coloured");
  SETCOLOR();
  SHOW(3, 20, "plain");
  EXPECT_EQ(Text(3, 5, 8), "coloured");
  EXPECT_EQ(h.AttrAt(3, 5), 0x1E);
  EXPECT_EQ(h.AttrAt(3, 20), 0x07);
  // Columns 78 to 80 take three characters; the rest is dropped and does not run on into row 5.
  SHOW(4, 78, "cut here");
  EXPECT_EQ(Text(4, 78, 3), "cut");
  EXPECT_EQ(Text(5, 1, 5), "     ");
  SHOW(30, -4, "x");  // clamped to row 25, column 1
  EXPECT_EQ(Text(25, 1, 1), "x");
}

TEST_F(Direct, ShowThroughPictures) {
  SHOW(1, 1, 7L, Picture::Number(3));
  SHOW(1, 5, 7L, Picture::Number(3, true));
  SHOW(1, 9, 12345L, Picture::Number(3));
  SHOW(1, 13, "abcdef"_cp, Picture::Text(4));
  // Columns 4, 8 and 12 stay blank between the fields, so one compare covers all four. 12345 does
  // not fit three places and shows as asterisks.
  EXPECT_EQ(Text(1, 1, 16), "  7 007 *** abcd");
}

TEST_F(Direct, ReadScreenThroughPictures) {
  SHOW(2, 1, "  -15 Иван"_cp);
  int32_t n = 0;
  // Left unset and longer than the picture: four letters are read, and the last two bytes must
  // come out as blanks. There is no ending null, hence the length in the compare.
  char name[6];
  READSCREEN(2, 1, Var(&n), Picture::Number(5));
  READSCREEN(2, 7, Var(name), Picture::Text(4));
  EXPECT_EQ(n, -15);
  EXPECT_EQ(std::string(name, 6), pc::ToCp866("Иван  "));
}

TEST_F(Direct, BlankAndPaint) {
  SHOW(1, 1, "abcdef");
  SETCOLOR(15, 4);
  BLANK(1, 2, 1, 2);
  SETCOLOR();
  BLANK(1, 5, 1, 1);
  EXPECT_EQ(Text(1, 1, 6), "a  d f");
  EXPECT_EQ(h.AttrAt(1, 2), 0x4F);
  EXPECT_EQ(h.AttrAt(1, 5), 0x07);
  WindowDef w("", 2, 2);
  // Row 20 keeps the window away from the cells of row 1 that are checked below.
  w.At(20, 1).Colour(0x2A);
  Procedure scope;
  OPEN(w);
  PAINT(1, 1, 1, 3);  // no current colour: the open window's
  EXPECT_EQ(h.AttrAt(1, 3), 0x2A);
  EXPECT_EQ(Text(1, 1, 1), "a");
  SETCOLOR(0, 14);
  PAINT(1, 79, 1, 5);  // cut at the right edge
  SETCOLOR();
  EXPECT_EQ(CELLFORE(1, 80), 0);
  EXPECT_EQ(CELLBACK(1, 80), 6);  // 14 taken modulo 8
  SETCOLOR(28, 3);
  PAINT(2, 1, 1, 1);
  SETCOLOR();
  EXPECT_EQ(CELLFORE(2, 1), 28);  // 12 + 16 for the blink
  EXPECT_EQ(CELLBACK(2, 1), 3);
}

// Rows 1-4 of columns 1-3 hold "A", "B", "C", "D"; each case scrolls them.
struct ScrollCase {
  // Positive counts move the lines up and negative ones down. No count, 0, 30 and -30 all move
  // them up by one, while 4, the full height of the area, leaves only blanks.
  std::optional<int> count;
  const char* after;  // the first column of rows 1-4
};
void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << "count " << pc::test::Optional(c.count);
}

class Scroll : public ScreenTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(Scroll, MovesTheLines) {
  for (int r = 1; r <= 4; ++r) SHOW(r, 1, std::string(1, static_cast<char>('A' + r - 1)) + "xx");
  SCROLL(1, 1, 4, 2, GetParam().count);
  std::string firsts;
  for (int r = 1; r <= 4; ++r) firsts += Text(r, 1, 1);
  EXPECT_EQ(firsts, GetParam().after);
  EXPECT_EQ(Text(1, 3, 1), "x");  // outside the area
}

INSTANTIATE_TEST_SUITE_P(Table, Scroll,
                         ::testing::Values(ScrollCase{std::nullopt, "BCD "}, ScrollCase{0, "BCD "},
                                           ScrollCase{30, "BCD "}, ScrollCase{-30, "BCD "},
                                           ScrollCase{2, "CD  "}, ScrollCase{-1, " ABC"},
                                           ScrollCase{-3, "   A"}, ScrollCase{4, "    "}),
                         pc::test::PrintedName());

TEST_F(Direct, ScrollFreedLinesKeepColoursUnlessAColourIsSet) {
  SETCOLOR(15, 5);
  PAINT(10, 1, 3, 5);
  SETCOLOR();
  // Up by one frees row 12, which keeps its 5Fh as no colour is set.
  SCROLL(10, 1, 3, 5, 1);
  EXPECT_EQ(h.AttrAt(12, 1), 0x5F);
  SETCOLOR(1, 2);
  // Down by one frees row 10, now in 2 * 16 + 1 = 21h; row 11 holds the old row 10 with its 5Fh.
  SCROLL(10, 1, 3, 5, -1);
  SETCOLOR();
  EXPECT_EQ(h.AttrAt(10, 1), 0x21);
  EXPECT_EQ(h.AttrAt(11, 1), 0x5F);
}

TEST_F(Direct, BeepDefaultsAndTheWarningSwitch) {
  BEEP();
  using E = pc::RecordingSpeaker::Event;
  // Hundredths of a second are recorded as milliseconds: 16 gives 160.
  EXPECT_EQ(h.speaker.Pieces(), (std::vector<E>{{150, 160}}));
  h.speaker.events.clear();
  // A frequency of -1 makes no sound here but sets the warning switch: 0 is off, 1 is on.
  BEEP(-1, 0);
  WarningBeep();
  EXPECT_TRUE(h.speaker.events.empty());
  BEEP(-1, 1);
  WarningBeep();
  EXPECT_EQ(WarningBeeps(), 1);
  h.speaker.events.clear();
  BEEP(440, 5);
  EXPECT_EQ(h.speaker.Pieces(), (std::vector<E>{{440, 50}}));
}

TEST_F(Direct, KeyboardPeeksAndAskReads) {
  EXPECT_EQ(KEYBOARD(), 0);
  Keys({key::kDown});
  EXPECT_EQ(KEYBOARD(), key::kDown);
  EXPECT_EQ(KEYBOARD(), key::kDown);
  int waits = 0;
  // Set after the peeks, so the count covers ASK alone.
  SetKeyWaitHook([&] { ++waits; });
  ASK();
  EXPECT_EQ(KEYCODE(), key::kDown);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(KEYBOARD(), 0);
}

TEST_F(Direct, CursorAndCenter) {
  SETCURSOR(25, 1);
  EXPECT_EQ(ROW(), 25);
  EXPECT_EQ(COL(), 1);
  EXPECT_TRUE(pc::Video::Get().State().cursor_visible);
  // Without a position the cursor is hidden; giving one shows it.
  SETCURSOR();
  EXPECT_FALSE(pc::Video::Get().State().cursor_visible);
  EXPECT_EQ(Center("ab", 5), "  ab ");   // the odd blank stands on the left
  EXPECT_EQ(Center("  ab   ", 6), "  ab  ");
  EXPECT_EQ(Center("abcdefgh", 4), "abcd");
  EXPECT_EQ(Center("", 3), "   ");
}

}  // namespace
}  // namespace screen::test
