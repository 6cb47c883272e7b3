// The list field's keys at the page's edges and over blank rows.
#include "pc/test/case_print.h"
#include "tutor/screen/test/fixture.h"

namespace screen::test {
namespace {

struct ListCase {
  const char* name;
  std::vector<const char*> rows;
  // The list's index before ACCEPT; 0 and 9 lie outside the six elements on purpose.
  int bar_row;
  std::vector<int> keys;
  // field is 3 for the list and 2 for the stop field before it. bar_after is the index variable
  // once ACCEPT has returned.
  int field, keycode, bar_after, choice, beeps;
};
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name << ": rows " << pc::test::QuotedList(c.rows) << ", bar " << c.bar_row << ", keys "
      << pc::test::KeyNames(c.keys);
}

class ListKeys : public ScreenTest, public ::testing::WithParamInterface<ListCase> {};

const char* const kA = "Alpha", * const kB = "Beta", * const kC = "Gamma";

// Down, Tab or Right on the last filled row ends the field and sets the index to 6, the last
// element of the group, even when only two or three rows have text. Within the page the bar skips
// blank rows: with Alpha, blank, Gamma, Down goes from 1 to 3. An index of 0, 5 or 9 that names no
// filled row starts on the first filled one, so 9 followed by Down gives 2. The key codes are
// written as numbers, which pins the values a program sees in KEYCODE.
const ListCase kListCases[] = {
    {"DownOnLastRowCompletesOnLastElement", {kA, kB, kC}, 3, {key::kDown}, 3, 269, 6, 6, 0},
    {"DownOnFullPageBottom", {kA, kB, kC, kA, kB, kC}, 6, {key::kDown}, 3, 269, 6, 6, 0},
    {"UpOnFirstRow", {kA, kB, kC}, 1, {key::kUp}, 3, 262, 1, 1, 0},
    {"EnterKeepsBarRow", {kA, kB, kC}, 2, {key::kEnter}, 3, 257, 2, 2, 0},
    {"DownMovesWithinPage", {kA, kB, kC}, 1, {key::kDown, key::kDown, key::kEnter}, 3, 257, 3, 3, 0},
    {"DownPassesOverBlankRow", {kA, "", kC}, 1, {key::kDown, key::kEnter}, 3, 257, 3, 3, 0},
    {"UpPassesOverBlankRow", {kA, "   ", kC}, 3, {key::kUp, key::kEnter}, 3, 257, 1, 1, 0},
    {"IndexZeroStartsOnElementOne", {kA, kB}, 0, {key::kEnter}, 3, 257, 1, 1, 0},
    {"IndexOnBlankRowGoesToFirstFull", {kA, kB, kC}, 5, {key::kEnter}, 3, 257, 1, 1, 0},
    {"IndexBeyondElements", {kA, kB, kC}, 9, {key::kDown, key::kEnter}, 3, 257, 2, 2, 0},
    {"EndThenHome", {kA, kB, kC}, 2, {key::kEnd, key::kEnter}, 3, 257, 3, 3, 0},
    {"HomeGoesToFirst", {"", kB, kC}, 3, {key::kHome, key::kEnter}, 3, 257, 2, 2, 0},
    {"TabOnLastRow", {kA, kB}, 2, {key::kTab}, 3, 259, 6, 6, 0},
    {"RightOnLastRow", {kA, kB}, 2, {key::kRight}, 3, 266, 6, 6, 0},
    {"TabMovesLikeDown", {kA, kB}, 1, {key::kTab, key::kEnter}, 3, 257, 2, 2, 0},
    {"PgDnCompletes", {kA, kB, kC}, 2, {key::kPgDn}, 3, 270, 2, 2, 0},
    {"CtrlPgUpCompletes", {kA, kB, kC}, 2, {key::kCtrlPgUp}, 3, 284, 2, 2, 0},
    {"InsCompletes", {kA}, 1, {key::kIns}, 3, 271, 1, 1, 0},
    {"DelCompletes", {kA, kB}, 2, {key::kDel}, 3, 272, 2, 2, 0},
    {"CharacterCompletes", {kA}, 1, {'x'}, 3, 'x', 1, 1, 0},
    {"EscEndsOnStopFieldBefore", {kA, kB}, 2, {key::kEsc}, 2, 256, 2, 0, 0},
    {"LeftOnFirstEndsBackward", {kA, kB}, 1, {key::kLeft}, 2, 265, 1, 0, 0},
    {"ShiftTabMovesUp", {kA, kB}, 2, {key::kShiftTab, key::kEnter}, 3, 257, 1, 1, 0},
    {"RefusedKeyBeeps", {kA, kB}, 1, {key::F(5), key::kEnter}, 3, 257, 1, 1, 1},
    {"AlertKeyCompletesWithChoiceZero", {kA, kB}, 2, {key::kCtrlEsc}, 3, 279, 2, 0, 0},
};

TEST_P(ListKeys, EndsWhereTheKeyLeadsIt) {
  const ListCase& c = GetParam();
  ListWindow lw;
  Procedure scope;
  OPEN(lw.def);
  // Rows uses bar_row as its running index and puts the old value back, so the case's own index is
  // set after it.
  lw.Rows(c.rows);
  lw.bar_row = static_cast<uint8_t>(c.bar_row);
  // The alert is set for every case, but just one presses the key: it ends on the list field with
  // the bar still on 2 and CHOICE 0.
  ALERT(key::kCtrlEsc);
  ALERT(key::kCtrlEnter);
  // Without this ACCEPT would begin on the first of the two stop fields.
  SELECT(lw.list);
  for (int k : c.keys) h.keyboard.Push(k);
  ACCEPT();
  EXPECT_EQ(FIELD(), c.field);
  EXPECT_EQ(KEYCODE(), c.keycode);
  EXPECT_EQ(lw.bar_row, c.bar_after);
  // A case that leaves the list backward is not checked for CHOICE here; ListWithoutPick does
  // that.
  if (c.field == lw.list) {
    EXPECT_EQ(CHOICE(), c.choice);
  }
  EXPECT_EQ(WarningBeeps(), c.beeps);
  // A key still in the queue would mean that ACCEPT ended before the last key of the case.
  EXPECT_TRUE(h.keyboard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ListKeys, ::testing::ValuesIn(kListCases),
                         pc::test::CaseName());

// A list left without a pick (backward, or with nothing to put the bar on)
// reports CHOICE 0, not the element picked before.
struct NoPickCase {
  const char* name;
  std::vector<const char*> rows;  // the rows when the second ACCEPT runs
  // The index set just before the second ACCEPT.
  int bar_row;
  // The keys for the second ACCEPT; none where it has to end without waiting.
  std::vector<int> keys;
  int field;
};
void PrintTo(const NoPickCase& c, std::ostream* os) {
  *os << c.name << ": rows " << pc::test::QuotedList(c.rows) << ", bar " << c.bar_row << ", keys "
      << pc::test::KeyNames(c.keys);
}

class ListWithoutPick : public ScreenTest, public ::testing::WithParamInterface<NoPickCase> {};

// With row 1 blank and the bar on 2, Shift-Tab finds no filled row above and leaves the list
// backward. With all rows blank the field completes at once, still on field 3.
const NoPickCase kNoPickCases[] = {
    {"Esc", {kA, kB, kC}, 3, {key::kEsc}, 2},
    {"LeftOnElementOne", {kA, kB, kC}, 1, {key::kLeft}, 2},
    {"ShiftTabOverBlankRowsAbove", {"", kB, kC}, 2, {key::kShiftTab}, 2},
    {"AllRowsBlank", {}, 3, {}, 3},
};

// Runs the list twice. The first pass picks element 3, so that a CHOICE of 0 after the second must
// have been set by it and cannot be a start value.
TEST_P(ListWithoutPick, LeavesChoiceZero) {
  const NoPickCase& c = GetParam();
  ListWindow lw;
  Procedure scope;
  OPEN(lw.def);
  lw.Rows({kA, kB, kC});
  lw.bar_row = 3;
  SELECT(lw.list);
  Keys({key::kEnter});
  ACCEPT();
  // Stops the test here if the first pick failed, since the check for 0 below would then prove
  // nothing.
  ASSERT_EQ(CHOICE(), 3);
  // Rewrites all six lines; an empty list of texts blanks the whole page.
  lw.Rows(c.rows);
  lw.bar_row = static_cast<uint8_t>(c.bar_row);
  SELECT(lw.list);
  for (int k : c.keys) h.keyboard.Push(k);
  ACCEPT();
  EXPECT_EQ(FIELD(), c.field);
  EXPECT_EQ(CHOICE(), 0);
  EXPECT_TRUE(h.keyboard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ListWithoutPick, ::testing::ValuesIn(kNoPickCases),
                         pc::test::CaseName());

// A list that counts its entries: every entry carries the bar, blank or
// not, and the elements beyond the entries are empty whatever they show.
struct EntriesCase {
  const char* name;
  std::vector<const char*> rows;
  // entries is the count given to the list, independent of how many rows have text.
  int entries, bar_row;
  std::vector<int> keys;
  int keycode, bar_after;
};
void PrintTo(const EntriesCase& c, std::ostream* os) {
  *os << c.name << ": rows " << pc::test::QuotedList(c.rows) << ", " << c.entries
      << " entries, bar " << c.bar_row << ", keys " << pc::test::KeyNames(c.keys);
}

class ListEntries : public ScreenTest, public ::testing::WithParamInterface<EntriesCase> {};

// The count decides where the bar may stand, not the text. Alpha, blank, Gamma with three entries
// takes Down from 1 to 2, where the list without a count goes to 3. With three texts but two
// entries, End stops on 2. An index of 4 with two entries goes to 1. Down on the last entry still
// completes on element 6, as in a list without a count.
const EntriesCase kEntriesCases[] = {
    {"BlankEntryCarriesTheBar", {kA, "", kC}, 3, 1, {key::kDown, key::kEnter}, 257, 2},
    {"AllEntriesBlankWaitForAKey", {"", ""}, 2, 1, {key::kEnter}, 257, 1},
    {"DownOverBlankEntries", {"", "", ""}, 3, 1, {key::kDown, key::kDown, key::kEnter}, 257, 3},
    {"DownFromTheLastBlankEntryCompletesOnTheLastElement", {"", ""}, 2, 2, {key::kDown}, 269, 6},
    {"UpFromABlankFirstEntry", {"", kB}, 2, 2, {key::kUp, key::kUp}, 262, 1},
    {"HomeToABlankFirstEntry", {"", kB}, 2, 2, {key::kHome, key::kDel}, 272, 1},
    {"EndStopsAtTheLastEntry", {kA, kB, kC}, 2, 1, {key::kEnd, key::kEnter}, 257, 2},
    {"IndexBeyondTheEntriesGoesToTheFirst", {kA, kB}, 2, 4, {key::kEnter}, 257, 1},
    {"IndexOnTheLastBlankEntryStays", {kA, ""}, 2, 2, {key::kEnter}, 257, 2},
};

TEST_P(ListEntries, EndsWhereTheKeyLeadsIt) {
  const EntriesCase& c = GetParam();
  ListWindow lw;
  const int entries = c.entries;
  // The count function is set before the window opens. It carries its own copy of the number, so
  // it does not depend on the local variable.
  lw.def.ListEntries(lw.list, [entries] { return entries; });
  Procedure scope;
  OPEN(lw.def);
  lw.Rows(c.rows);
  lw.bar_row = static_cast<uint8_t>(c.bar_row);
  SELECT(lw.list);
  for (int k : c.keys) h.keyboard.Push(k);
  ACCEPT();
  EXPECT_EQ(FIELD(), lw.list);
  EXPECT_EQ(KEYCODE(), c.keycode);
  EXPECT_EQ(lw.bar_row, c.bar_after);
  // One read for each key: a list that took its blank rows for no rows would complete without
  // reading.
  EXPECT_EQ(h.keyboard.reads, static_cast<int>(c.keys.size()));
  EXPECT_TRUE(h.keyboard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ListEntries, ::testing::ValuesIn(kEntriesCases),
                         pc::test::CaseName());

class ListField : public ScreenTest {};

TEST_F(ListField, BarOnABlankEntryIsDrawnOverTheBlankLine) {
  ListWindow lw;
  // One entry with no text written, so the bar can only come from the count.
  lw.def.ListEntries(lw.list, [] { return 1; });
  Procedure scope;
  OPEN(lw.def);
  // -1 is no attribute, so the check fails if the hook never ran.
  int seen = -1;
  SetKeyWaitHook([&] { seen = h.AttrAt(15, 40); });
  SELECT(lw.list);
  Keys({key::kEnter});
  ACCEPT();
  EXPECT_EQ(seen, Attr(15, 5));
  EXPECT_EQ(CHOICE(), 1);
}

// A count of 0 wins over the two filled lines: ACCEPT ends on the list without reading a key,
// reports CHOICE 0 and leaves the index at 2.
TEST_F(ListField, NoEntriesCompleteWithoutAKeyWhateverTheLinesShow) {
  ListWindow lw;
  lw.def.ListEntries(lw.list, [] { return 0; });
  Procedure scope;
  OPEN(lw.def);
  lw.Rows({kA, kB});
  lw.bar_row = 2;
  SELECT(lw.list);
  ACCEPT();
  EXPECT_EQ(FIELD(), lw.list);
  EXPECT_EQ(CHOICE(), 0);
  EXPECT_EQ(lw.bar_row, 2);
  EXPECT_EQ(h.keyboard.reads, 0);
}

// Field 1 is a stop field, and list + 1 is past the last field defined; both are refused with
// FatalError.
TEST_F(ListField, EntriesNameOnlyAListField) {
  ListWindow lw;
  EXPECT_THROW(lw.def.ListEntries(1, [] { return 1; }), FatalError);
  EXPECT_THROW(lw.def.ListEntries(lw.list + 1, [] { return 1; }), FatalError);
}

// No count and no text: with nothing to put the bar on, ACCEPT returns at once, still on the list
// field.
TEST_F(ListField, AllBlankCompletesWithoutAKey) {
  ListWindow lw;
  Procedure scope;
  OPEN(lw.def);
  SELECT(lw.list);
  ACCEPT();
  EXPECT_EQ(FIELD(), lw.list);
  EXPECT_EQ(h.keyboard.reads, 0);
}

TEST_F(ListField, BarIsDrawnWhileWaitingAndLiftedAfter) {
  ListWindow lw;
  Procedure scope;
  OPEN(lw.def);
  lw.Rows({kA, kB});
  lw.bar_row = 2;
  std::vector<int> seen;
  // Element 2 is on row 15 + 2 - 1 = 16, and column 40 lies inside the bar.
  SetKeyWaitHook([&] { seen.push_back(h.AttrAt(16, 40)); });
  SELECT(lw.list);
  Keys({key::kEnter});
  ACCEPT();
  // Guards the access to seen[0] and shows that there was one wait for the one key.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], Attr(15, 5));
  EXPECT_EQ(h.AttrAt(16, 40), Attr(0, 7));
  // The bar covers the list's width: columns 32 to 48.
  EXPECT_EQ(LastWritten().row, 16);
  EXPECT_EQ(LastWritten().col, 32);
  EXPECT_EQ(LastWritten().width, 17);
}

TEST_F(ListField, BarUnderCurrentColourKeepsIntensityInPlace) {
  ListWindow lw;
  Procedure scope;
  OPEN(lw.def);
  lw.Rows({kA});
  int seen = -1;
  // Column 32 is the bar's left end, one cell before the row's text, so this reads the bar and not
  // the characters.
  SetKeyWaitHook([&] { seen = h.AttrAt(15, 32); });
  SETCOLOR(13, 15);
  SELECT(lw.list);
  Keys({key::kEnter});
  ACCEPT();
  SETCOLOR();
  EXPECT_EQ(seen, Attr(15, 5));  // white on magenta
}

TEST_F(ListField, WindowWithoutPlaceOpensNextToTheHighlightedLine) {
  ListWindow lw;
  Procedure scope;
  OPEN(lw.def);
  lw.Rows({kA, kB, kC, kA});
  lw.bar_row = 3;
  SELECT(lw.list);
  Keys({key::kDel});
  ACCEPT();
  // 15 + 3 - 1 = 17. The list's line is now the area written last, and the window below takes its
  // place from that.
  ASSERT_EQ(ROW(lw.list), 17);
  // A 12 x 41 warning fits neither below line 17 nor right of columns 32-48.
  WindowDef warn("WARN", 12, 41);
  warn.Colour(Attr(7, 1));
  // warn is declared after scope and so is destroyed before scope ends. A guard of its own closes
  // the window while its definition still exists.
  Procedure inner;
  OPEN(warn);
  EXPECT_EQ(h.AttrAt(5, 20), Attr(7, 1));
  EXPECT_EQ(h.AttrAt(16, 60), Attr(7, 1));
  EXPECT_EQ(h.AttrAt(17, 40), Attr(0, 7));  // the list line stays visible
  EXPECT_EQ(h.AttrAt(4, 20), 0x07);
  EXPECT_EQ(h.AttrAt(5, 19), 0x07);
  EXPECT_EQ(h.AttrAt(5, 61), 0x07);
}

// No ACCEPT runs here: ROW is worked out from the index at the time of the call, 15 + 4 - 1 = 18.
// The row text shares the group, so assigning it writes to the same line.
TEST_F(ListField, RowAndColOfListFollowTheIndex) {
  ListWindow lw;
  Procedure scope;
  OPEN(lw.def);
  lw.bar_row = 4;
  EXPECT_EQ(ROW(lw.list), 18);
  EXPECT_EQ(COL(lw.list), 32);
  EXPECT_EQ(ROWS(lw.list), 1);
  EXPECT_EQ(COLS(lw.list), 17);
  lw.row_text = "Delta"_cp;
  EXPECT_EQ(Text(18, 33, 5), "Delta");
}

}  // namespace
}  // namespace screen::test
