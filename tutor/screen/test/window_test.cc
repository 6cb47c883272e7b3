// Opening and closing windows: placement, what a window draws, what it
// saves, and the procedure guard.
#include "pc/test/case_print.h"
#include "tutor/screen/test/fixture.h"

namespace screen::test {
namespace {

class Window : public ScreenTest {};

TEST_F(Window, ZeroBytesOverAColourAreaLeaveTheAreaVisible) {
  WindowDef w("", 5, 20);
  // Window cell 2,2 is screen cell 4,11, and the area of ten columns reaches to column 20.
  w.At(3, 10).Colour(Attr(7, 1));
  w.Area(2, 2, 1, 10, Attr(14, 4));
  // The length is given because a string built from the literal alone would end at the zero byte.
  w.Text(2, 2, Attr(15, 2), std::string("A\0B", 3));
  w.Text(3, 2, kAsUnder, "plain");
  w.Text(2, 8, kAsUnder, "under");  // first cell lies on the area
  Procedure scope;
  OPEN(w);
  EXPECT_EQ(Text(4, 11, 3), "A B");
  EXPECT_EQ(h.AttrAt(4, 11), Attr(15, 2));
  EXPECT_EQ(h.AttrAt(4, 12), Attr(14, 4));  // the 0x00 cell kept the area
  EXPECT_EQ(h.AttrAt(4, 13), Attr(15, 2));
  EXPECT_EQ(h.AttrAt(5, 11), Attr(7, 1));
  EXPECT_EQ(Text(4, 17, 5), "under");
  EXPECT_EQ(h.AttrAt(4, 17), Attr(14, 4));
  // The text keeps its one colour past the area's end (column 20).
  EXPECT_EQ(h.AttrAt(4, 21), Attr(14, 4));
}

TEST_F(Window, ZeroByteKeepsWhatWasUnderTheWindow) {
  // A 0x00 cell leaves the cell as the window's clearing left it.
  WindowDef w("", 1, 5);
  w.At(1, 1).Colour(0x1E);
  w.Text(1, 1, 0x4F, std::string("x\0y", 3));
  Procedure scope;
  OPEN(w);
  EXPECT_EQ(Text(1, 1, 3), "x y");
  EXPECT_EQ(h.AttrAt(1, 2), 0x1E);
}

TEST_F(Window, RunLengthTextsAndRepeatGroups) {
  WindowDef w("", 6, 30);
  w.At(1, 1);
  // One corner, 28 line characters and one corner fill the window's 30 columns.
  w.Text(1, 1, 0x07, "\xC9" + screen::Run('\xCD', 28) + "\xBB");
  // Three rows one apart and two columns ten apart, so the text stands on rows 2 to 4 at columns 2
  // and 12; row 5 must stay blank.
  Group g = w.Repeat(3, 2, 1, 10);
  w.Text(2, 2, 0x07, "ab", g);
  Procedure scope;
  OPEN(w);
  EXPECT_EQ(Text(1, 1, 30), "╔" + [] { std::string s; for (int i = 0; i < 28; ++i) s += "═"; return s; }() + "╗");
  for (int r = 2; r <= 4; ++r) {
    EXPECT_EQ(Text(r, 2, 2), "ab");
    EXPECT_EQ(Text(r, 12, 2), "ab");
  }
  EXPECT_EQ(Text(5, 2, 2), "  ");
}

TEST_F(Window, CloseRestoresTheCoveredAreaAndBorder) {
  SHOW(5, 5, "under the window");
  h.AttrAt(5, 5);
  // A border other than the window's own 0, to show that closing brings back the earlier value.
  pc::Video::Get().SetBorder(3);
  WindowDef w("", 3, 10);
  // Covers rows 4 to 6 and columns 4 to 13, so the text at column 5 is partly under the window and
  // partly beside it.
  w.At(4, 4).Colour(0x4F).Border(0);
  {
    Procedure scope;
    OPEN(w);
    EXPECT_EQ(Text(5, 5, 5), "     ");
    EXPECT_EQ(h.AttrAt(5, 5), 0x4F);
    EXPECT_EQ(pc::Video::Get().State().border, 0);
    // Closed by hand inside the guard's scope; leaving the scope afterwards finds this window
    // already closed.
    CLOSE(w);
    EXPECT_EQ(Text(5, 5, 16), "under the window");
    EXPECT_EQ(h.AttrAt(5, 5), 0x07);
    EXPECT_EQ(pc::Video::Get().State().border, 3);
    EXPECT_EQ(FIELD(), 0);
  }
}

TEST_F(Window, CloseOfAWindowThatIsNotOnTopDoesNothing) {
  WindowDef a("", 3, 10), b("", 3, 10);
  a.At(1, 1).Colour(0x1F);
  b.At(10, 1).Colour(0x2F);
  Procedure scope;
  OPEN(a);
  OPEN(b);
  // b was opened last and is on top, so this call is ignored: both windows keep their colours, and
  // the guard closes them at the end.
  CLOSE(a);
  EXPECT_EQ(h.AttrAt(10, 1), 0x2F);
  EXPECT_EQ(h.AttrAt(1, 1), 0x1F);
}

// Returns with its window still open and leaves the closing to the guard.
void Picker(WindowDef& w) {
  Procedure scope;
  OPEN(w);
}

void Failing(WindowDef& w) {
  Procedure scope;
  OPEN(w);
  // Thrown with the window open; unwinding the stack destroys the guard, which closes it before
  // the caller sees the exception.
  throw std::runtime_error("file error");
}

TEST_F(Window, ProcedureGuardClosesItsWindowsOnReturnAndException) {
  SHOW(12, 30, "caller's screen");
  WindowDef w("", 5, 40), inner("", 2, 10);
  w.At(10, 20).Colour(0x3F);
  inner.At(12, 30).Colour(0x5F);
  Picker(w);
  EXPECT_EQ(Text(12, 30, 15), "caller's screen");
  EXPECT_THROW(Failing(w), std::runtime_error);
  EXPECT_EQ(Text(12, 30, 15), "caller's screen");
  EXPECT_EQ(FIELD(), 0);  // no window is left open
  {
    // The inner guard closes only what was opened during its own life, so the outer window is
    // still there when the nested block ends.
    Procedure outer;
    OPEN(w);
    {
      Procedure nested;
      OPEN(inner);
      EXPECT_EQ(h.AttrAt(12, 30), 0x5F);
    }
    EXPECT_EQ(h.AttrAt(12, 30), 0x3F);  // the caller's window came back
  }
  EXPECT_EQ(h.AttrAt(12, 30), 0x07);
}

// Closes the caller's window (the open one), then opens its own.
void ReplacesTheCallersWindow(WindowDef& callers, WindowDef& own) {
  // One window is open when this guard starts and one when it ends, but not the same one. A guard
  // that compared only the number of open windows would leave the second one on the screen.
  Procedure scope;
  CLOSE(callers);
  OPEN(own);
}

TEST_F(Window, ProcedureGuardClosesWhatItOpenedAfterClosingItsCallersWindow) {
  SHOW(12, 30, "caller's screen");
  WindowDef callers("", 5, 40), own("", 2, 20);
  callers.At(10, 20).Colour(0x3F);
  own.At(12, 30).Colour(0x5F);
  Procedure scope;
  OPEN(callers);
  ReplacesTheCallersWindow(callers, own);
  EXPECT_EQ(Text(12, 30, 15), "caller's screen");
  EXPECT_EQ(h.AttrAt(12, 30), 0x07);
  // Without an open window ROWS gives the height of the screen, so 25 shows that neither window is
  // left.
  EXPECT_EQ(ROWS(), 25);  // no window is open any more
}

TEST_F(Window, WindowWithoutSizeCoversTheScreenAndSavesNothing) {
  SHOW(1, 1, "old");
  WindowDef w;
  w.Colour(0x13);
  Procedure scope;
  OPEN(w);
  EXPECT_EQ(h.AttrAt(25, 80), 0x13);
  EXPECT_EQ(ROWS(), 25);
  EXPECT_EQ(COLS(), 80);
  CLOSE(w);
  // Nothing was saved, so the old text does not return and the cells stay blank.
  EXPECT_EQ(Text(1, 1, 3), "   ");
}

struct PlaceCase {
  const char* name;
  int rows, cols;
  // fixed_row 0 means no fixed place: the window is then placed by the area written last.
  int fixed_row, fixed_col;
  LastArea last;
  // The screen cell where the window's upper left corner is expected.
  int row, col;
};
void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name << ": " << c.rows << " x " << c.cols;
  if (c.fixed_row) *os << " at " << c.fixed_row << "," << c.fixed_col;
  *os << ", last area at " << c.last.row << "," << c.last.col << " width " << c.last.width;
}

class Placement : public ScreenTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Placement, FirstCellIsWhereTheRulesSay) {
  const PlaceCase& c = GetParam();
  WindowDef w("", c.rows, c.cols);
  w.Colour(0x4F);
  if (c.fixed_row) w.At(c.fixed_row, c.fixed_col);
  // Writing exactly width characters makes this the last written area. It must come before OPEN,
  // which reads that area to choose the place.
  SHOW(c.last.row, c.last.col, std::string(static_cast<std::size_t>(c.last.width), 'x'));
  Procedure scope;
  OPEN(w);
  EXPECT_EQ(h.AttrAt(c.row, c.col), 0x4F);
  // The cells above and to the left must not have the window's colour, or the window would start
  // earlier. At row 1 or column 1 there is no such neighbour to read.
  if (c.row > 1) {
    EXPECT_NE(h.AttrAt(c.row - 1, c.col), 0x4F);
  }
  if (c.col > 1) {
    EXPECT_NE(h.AttrAt(c.row, c.col - 1), 0x4F);
  }
  // The lower right corner confirms that the window has its full size and was moved, not cut.
  EXPECT_EQ(h.AttrAt(c.row + c.rows - 1, c.col + c.cols - 1), 0x4F);
}

// Eight rows from row 20 would reach 27, so that window moves up to rows 11 to 18. Twenty rows
// from row 10 fit neither way and are centred, 3 to 22. Too wide at column 60, 41 columns end
// there instead: 60 - 41 + 1 = 20. At column 40 a width of 50 cannot do that and is centred from
// 16. Without a fixed place the window goes below and right of the last area, 3 + 1 and 10 + 5, or
// above it, 17 - 12 = 5.
const PlaceCase kPlaceCases[] = {
    {"FixedThatFits", 8, 41, 15, 20, {1, 1, 1}, 15, 20},
    {"FixedTooLowFitsAbove", 8, 10, 20, 5, {1, 1, 1}, 11, 5},
    {"FixedTooLowCentred", 20, 10, 10, 5, {1, 1, 1}, 3, 5},
    {"FixedTooWideEndsOnItsColumn", 5, 41, 2, 60, {1, 1, 1}, 2, 20},
    {"FixedTooWideLeftOfItsWidthCentred", 5, 50, 2, 40, {1, 1, 1}, 2, 16},
    {"FixedTooWideFromTheRight", 5, 20, 2, 70, {1, 1, 1}, 2, 51},
    {"WarnNextToListLine", 12, 41, 0, 0, {17, 32, 17}, 5, 20},
    {"WarnNextToTopListLine", 12, 41, 0, 0, {15, 32, 17}, 3, 20},
    {"BelowAndRightOfTheArea", 5, 10, 0, 0, {3, 10, 5}, 4, 15},
    {"NeitherBelowNorAbove", 20, 10, 0, 0, {10, 1, 5}, 3, 6},
};

INSTANTIATE_TEST_SUITE_P(Table, Placement, ::testing::ValuesIn(kPlaceCases),
                         pc::test::CaseName());

TEST_F(Window, DisplayFieldsAndEntriesShowTheirValuesWhenOpened) {
  char name[6] = {'P', 'e', 't', 'r', ' ', ' '};
  int32_t number = 42;
  WindowDef w("", 5, 30);
  w.At(2, 2).Colour(0x1F);
  DisplayField title = w.Display(1, 2, 10, 0x1E);
  // Assigned before the window is open, so the value has to be kept and drawn by OPEN.
  title = "Title"_cp;
  w.EntryField(2, 2, Picture::Text(6), 0x30, 0x4F, Var(name));
  w.EntryField(3, 2, Picture::Number(4), 0x30, 0x4F, Var(&number));
  Procedure scope;
  OPEN(w);
  EXPECT_EQ(Text(2, 3, 10), "Title     ");
  EXPECT_EQ(h.AttrAt(2, 3), 0x1E);
  EXPECT_EQ(Text(3, 3, 6), "Petr  ");
  EXPECT_EQ(h.AttrAt(3, 3), 0x30);
  EXPECT_EQ(Text(4, 3, 4), "  42");
  // With the window open the assignment writes at once. The text is cut to the field's 10 columns,
  // and the eleventh cell stays blank.
  title = "A much longer title"_cp;
  EXPECT_EQ(Text(2, 3, 11), "A much lon ");
  EXPECT_EQ(LastWritten().row, 2);
  EXPECT_EQ(LastWritten().col, 3);
  EXPECT_EQ(LastWritten().width, 10);
}

TEST_F(Window, DisplayFieldsOfARepeatGroupTakeTheColourUnderTheirFirstElement) {
  // Three lines; only the first line's cells of the two fields are painted.
  int line = 1;
  WindowDef w("", 5, 30);
  w.At(1, 1).Colour(Attr(14, 7));
  w.Area(2, 3, 1, 4, Attr(0, 7));
  w.Area(2, 12, 1, 1, Attr(15, 1));
  // The variable line selects the element that an assignment to any of the group's fields writes
  // to.
  Group g = w.Repeat(3, 1, 1, 0, IndexVar(&line));
  DisplayField left = w.Display(2, 3, 4, kAsFirstElement, g);
  DisplayField right = w.Display(2, 12, 3, kAsFirstElement, g);
  // Its first element lies on neither area, so it takes the window's own 14 on 7.
  DisplayField between = w.Display(2, 8, 2, kAsFirstElement, g);  // on no painted cell
  DisplayField plain = w.Display(2, 20, 2, kAsUnder, g);
  Procedure scope;
  OPEN(w);
  // Element 1 is on screen row 2, so the checks below run over rows 2 to 4. The loop leaves line
  // at 4, beyond the group.
  for (line = 1; line <= 3; ++line) {
    left = "ab"_cp;
    right = "xyz"_cp;
    between = "--"_cp;
    plain = "pp"_cp;
  }
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(Text(row, 3, 4), "ab  ") << row;
    for (int c = 3; c <= 6; ++c) EXPECT_EQ(h.AttrAt(row, c), Attr(0, 7)) << row << "," << c;
    EXPECT_EQ(Text(row, 12, 3), "xyz") << row;
    // The field is wider than the painted cell: all of it takes that cell's colour.
    for (int c = 12; c <= 14; ++c) EXPECT_EQ(h.AttrAt(row, c), Attr(15, 1)) << row << "," << c;
    EXPECT_EQ(h.AttrAt(row, 8), Attr(14, 7)) << row;
    EXPECT_EQ(h.AttrAt(row, 7), Attr(14, 7)) << "a cell between the fields keeps its colour";
  }
  // kAsUnder still changes only the characters.
  EXPECT_EQ(Text(3, 20, 2), "pp");
  EXPECT_EQ(h.AttrAt(3, 20), Attr(14, 7));
  // Painting a line afterwards does not change the colour the fields write in.
  SETCOLOR(4, 2);
  // Recolours the four cells of the left field's second element, on row 3.
  PAINT(3, 3, 1, 4);
  SETCOLOR();
  // Back to an element of the group, the one just painted; writing it restores 0 on 7 in its
  // cells.
  line = 2;
  left = "cd"_cp;
  EXPECT_EQ(h.AttrAt(3, 3), Attr(0, 7));
}

}  // namespace
}  // namespace screen::test
