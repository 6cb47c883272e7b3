// The screen operations of the title over page 0 of the video memory.
#include <gtest/gtest.h>

#include "pc/headless.h"
#include "title/screen.h"

namespace title {
namespace {

class TitleScreenTest : public ::testing::Test {
 protected:
  // Row first here, while GotoXY takes the column first.
  std::string Row(int row) const { return machine.Text(row, 1, 80); }
  pc::Headless machine;
  Screen screen;
};

TEST_F(TitleScreenTest, ForegroundChangesAloneKeepTheBackground) {
  screen.SetColors(10, 1);
  // Background in the high four bits, foreground in the low: 1 * 16 + 10 = 1Ah.
  EXPECT_EQ(screen.Attr(), 0x1A);
  screen.SetForeground(12);
  EXPECT_EQ(screen.Attr(), 0x1C);
  screen.SetForeground(15);
  EXPECT_EQ(screen.Attr(), 0x1F);
  screen.SetColors(7, 0);
  EXPECT_EQ(screen.Attr(), 0x07);
}

TEST_F(TitleScreenTest, ClearBlanksInTheCurrentColourAndHomesTheCursor) {
  screen.GotoXY(40, 12);
  screen.Write("x");
  screen.SetColors(10, 1);
  screen.Clear();
  EXPECT_EQ(Row(12), std::string(80, ' '));
  // Opposite corners, to show that the fill reaches the whole 80 by 25 screen.
  EXPECT_EQ(machine.AttrAt(1, 1), 0x1A);
  EXPECT_EQ(machine.AttrAt(25, 80), 0x1A);
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST_F(TitleScreenTest, WritingMovesRightAndLineEndsGoToColumnOne) {
  screen.SetColors(14, 1);
  screen.GotoXY(5, 2);
  screen.Write("ab\ncd");
  EXPECT_EQ(machine.Text(2, 5, 2), "ab");
  EXPECT_EQ(machine.Text(3, 1, 2), "cd");
  EXPECT_EQ(machine.AttrAt(3, 2), 0x1E);
  // The cell just after "cd" keeps its old colour: writing colours only the cells it fills.
  EXPECT_EQ(machine.AttrAt(3, 3), 0x07);
  EXPECT_EQ(screen.CursorCol(), 3);
  EXPECT_EQ(screen.CursorRow(), 3);
}

TEST_F(TitleScreenTest, WritingPastColumn80GoesOnInTheNextRow) {
  screen.GotoXY(79, 4);
  // Columns 79 and 80 take "xy", and "z" wraps to column 1 of row 5.
  screen.Write("xyz");
  EXPECT_EQ(machine.Text(4, 79, 2), "xy");
  EXPECT_EQ(machine.Text(5, 1, 1), "z");
  EXPECT_EQ(screen.CursorCol(), 2);
  EXPECT_EQ(screen.CursorRow(), 5);
}

TEST_F(TitleScreenTest, ALineEndOnTheBottomRowScrollsTheScreen) {
  screen.GotoXY(1, 1);
  screen.Write("top");
  screen.GotoXY(1, 25);
  screen.Write("bottom\n");
  EXPECT_EQ(machine.Text(24, 1, 6), "bottom");
  EXPECT_EQ(Row(25), std::string(80, ' '));
  // "top" has been pushed off the screen, since every row moved up by one.
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST_F(TitleScreenTest, ScrollsMoveOnlyTheRectangleAndFillTheFreedLine) {
  for (int row = 1; row <= 5; ++row) {
    screen.GotoXY(1, row);
    screen.Write(std::string(10, static_cast<char>('0' + row)));
  }
  // The rectangle is left, top, right, bottom: columns 3 to 6 of rows 2 to 4. Row 2 is blanked
  // there, row 3 receives the 2s and row 4 the 3s, while the 4s drop out.
  screen.ScrollDown({3, 2, 6, 4}, 0x1F);
  EXPECT_EQ(machine.Text(1, 1, 10), "1111111111");
  EXPECT_EQ(machine.Text(2, 1, 10), "22    2222");
  EXPECT_EQ(machine.Text(3, 1, 10), "3322223333");
  EXPECT_EQ(machine.Text(4, 1, 10), "4433334444");
  EXPECT_EQ(machine.Text(5, 1, 10), "5555555555");
  EXPECT_EQ(machine.AttrAt(2, 3), 0x1F);
  // Column 7 lies just outside the rectangle, so the fill colour must not reach it.
  EXPECT_EQ(machine.AttrAt(2, 7), 0x07);
  screen.ScrollUp({3, 2, 6, 4}, 0x4E);
  // Scrolling up moves the 2s and 3s back to their own rows. The 4s were lost in the first scroll,
  // so row 4 keeps a gap in the new fill colour.
  EXPECT_EQ(machine.Text(2, 1, 10), "2222222222");
  EXPECT_EQ(machine.Text(3, 1, 10), "3333333333");
  EXPECT_EQ(machine.Text(4, 1, 10), "44    4444");
  EXPECT_EQ(machine.AttrAt(4, 6), 0x4E);
}

TEST_F(TitleScreenTest, SavedScreenComesBackWithItsAttributes) {
  screen.SetColors(11, 2);
  screen.GotoXY(10, 10);
  screen.Write("kept");
  ScreenBuffer buffer;
  screen.Save(&buffer);
  screen.SetAttrAt(10, 10, 0x7F);
  screen.GotoXY(10, 10);
  screen.Write("lost");
  screen.Restore(buffer);
  EXPECT_EQ(machine.Text(10, 10, 4), "kept");
  // Colour 11 on 2 is 2 * 16 + 11 = 2Bh.
  EXPECT_EQ(machine.AttrAt(10, 10), 0x2B);
  EXPECT_EQ(screen.CharAt(10, 10), 'k');
}

}  // namespace
}  // namespace title
