// The menu field: the highlight's moves, the letter search, Enter and Esc.
#include <cstring>

#include "pc/test/case_print.h"
#include "tutor/screen/test/fixture.h"

namespace screen::test {
namespace {

// The main menu's shape: 18 x 51 at row 4, column 15; two stop fields and a
// menu of seven items, the seventh standing under the first two.
struct MainMenu {
  // Positions are relative to the window: an item at row 13, column 17 stands on screen row 4 + 13
  // - 1 = 16 and column 15 + 17 - 1 = 31.
  MainMenu() : def("TGMENU", 18, 51) {
    def.At(4, 15).Colour(Attr(15, 1));
    def.StopField();
    def.StopField();
    // The order here gives the item numbers. The seventh item stands on row 9, between the second
    // and the third, so moves by position and moves by number differ.
    const int rows[] = {7, 8, 13, 14, 15, 16, 9};
    const char* texts[] = {"     УПРАЖНЕНИЯ    ", "       ЗАЧЕТ       ", " РЕЗУЛЬТАТЫ ЗАЧЕТА ",
                           "  СПРАВОЧНИК ГРУПП ", "   СОСТАВ  ГРУПП   ", " СЛУЖЕБНЫЕ ФУНКЦИИ ",
                           "    ВЫХОД В DOS    "};
    std::vector<MenuItemDef> items;
    items.reserve(7);
    for (int i = 0; i < 7; ++i)
      items.push_back({rows[i], 17, 19, pc::ToCp866(texts[i]), Attr(15, 1), Attr(15, 3)});
    menu = def.MenuField(Var(var), items);
    // Blanks match no item's text, so the highlight starts on the first item. The array has no
    // initialiser and would otherwise hold indeterminate bytes.
    std::memset(var, ' ', sizeof var);
  }
  char var[32];
  WindowDef def;
  int menu = 0;
};

struct MenuCase {
  const char* name;
  std::vector<int> keys;
  // choice is the item's number in the order of definition, 0 when the menu was left backward.
  int field, choice, beeps;
};
void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name << ": keys " << pc::test::KeyNames(c.keys);
}

class MenuKeys : public ScreenTest, public ::testing::WithParamInterface<MenuCase> {};

// Down follows the rows, 7, 8, 9, 13, and so passes items 1, 2, 7, 3; Tab follows the numbers, 1,
// 2, 3, and wraps from 7 to 1. The letter search skips leading blanks and ignores case: three
// items begin with С, so one press finds 4, the next 5 and a third 6, which is the bottom row,
// where Down beeps. Leaving backward ends on field 1, not on the stop field next to the menu.
const MenuCase kMenuCases[] = {
    {"EnterOnFirst", {key::kEnter}, 3, 1, 0},
    {"DownOnce", {key::kDown, key::kEnter}, 3, 2, 0},
    {"DownReachesTheItemBetween", {key::kDown, key::kDown, key::kEnter}, 3, 7, 0},
    {"DownPastTheSeparator", {key::kDown, key::kDown, key::kDown, key::kEnter}, 3, 3, 0},
    {"UpFromTheItemBetween", {key::kEnd, key::kUp, key::kEnter}, 3, 2, 0},
    {"UpOverTheSeparator", {key::kDown, key::kDown, key::kDown, key::kUp, key::kEnter}, 3, 7, 0},
    {"EndIsTheLastItem", {key::kEnd, key::kEnter}, 3, 7, 0},
    {"HomeAfterMoves", {key::kDown, key::kDown, key::kHome, key::kEnter}, 3, 1, 0},
    {"TabTakesTheNextNumber", {key::kTab, key::kTab, key::kEnter}, 3, 3, 0},
    {"TabWrapsFromTheLast", {key::kEnd, key::kTab, key::kEnter}, 3, 1, 0},
    {"LetterInLowerCase", {0xA7 /* з */, key::kEnter}, 3, 2, 0},
    {"LetterFindsTheNext", {0x91 /* С */, 0xE1 /* с */, key::kEnter}, 3, 5, 0},
    {"LetterWithoutItemBeeps", {'q', key::kEnter}, 3, 1, 1},
    {"DownOnTheBottomBeeps", {0x91, 0x91, 0x91, key::kDown, key::kEnter}, 3, 6, 1},
    {"LeftWithoutItemBeeps", {key::kLeft, key::kEnter}, 3, 1, 1},
    {"UpOnTheTopEndsBackward", {key::kUp}, 1, 0, 0},
    {"EscEndsBackward", {key::kDown, key::kEsc}, 1, 0, 0},
};

TEST_P(MenuKeys, PicksTheExpectedItem) {
  const MenuCase& c = GetParam();
  MainMenu m;
  Procedure scope;
  OPEN(m.def);
  SELECT(m.menu);
  for (int k : c.keys) h.keyboard.Push(k);
  ACCEPT();
  EXPECT_EQ(FIELD(), c.field);
  // Holds for each case because the last key is the one that ends the field, also when it ends it
  // backward.
  EXPECT_EQ(KEYCODE(), c.keys.back());
  EXPECT_EQ(CHOICE(), c.choice);
  EXPECT_EQ(WarningBeeps(), c.beeps);
  EXPECT_TRUE(h.keyboard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, MenuKeys, ::testing::ValuesIn(kMenuCases),
                         pc::test::CaseName());

class Menu : public ScreenTest {};

TEST_F(Menu, EnterStoresTheItemTextAndTheHighlightStartsThere) {
  MainMenu m;
  Procedure scope;
  OPEN(m.def);
  SELECT(m.menu);
  Keys({key::kDown, key::kDown, key::kDown, key::kEnter});
  ACCEPT();
  // The item is 19 characters and the variable 32, so 13 blanks fill the rest.
  std::string expected = pc::ToCp866(" РЕЗУЛЬТАТЫ ЗАЧЕТА ") + std::string(13, ' ');
  EXPECT_EQ(std::string(m.var, 32), expected);
  std::vector<int> lit;
  SetKeyWaitHook([&] { lit.push_back(h.AttrAt(16, 31)); });
  // No new SELECT: this ACCEPT comes back to the menu. The highlight starts on the item whose text
  // is in the variable, so Enter alone picks 3 again.
  Keys({key::kEnter});
  ACCEPT();
  EXPECT_EQ(CHOICE(), 3);
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_EQ(lit[0], Attr(15, 3));
  EXPECT_EQ(h.AttrAt(16, 31), Attr(15, 1));  // back to normal once done
  EXPECT_EQ(Text(16, 31, 19), " РЕЗУЛЬТАТЫ ЗАЧЕТА ");
}

TEST_F(Menu, EscFromTheMenuBacksOutThroughTheStopFields) {
  MainMenu m;
  Procedure scope;
  OPEN(m.def);
  // Each of these two calls completes one stop field without a key; the third ACCEPT then waits in
  // the menu.
  ACCEPT();
  ACCEPT();
  EXPECT_EQ(FIELD(), 2);
  Keys({key::kEsc});
  ACCEPT();
  EXPECT_EQ(FIELD(), 1);
  EXPECT_EQ(KEYCODE(), key::kEsc);
}

TEST_F(Menu, LeftAndRightOnOneRow) {
  char var[32];
  std::memset(var, ' ', sizeof var);
  WindowDef w("EXIIT", 7, 51);
  w.At(18, 15).Colour(Attr(15, 1));
  // Both items share row 6, so Left and Right are the keys that move between them.
  int menu = w.MenuField(Var(var), {{6, 4, 21, pc::ToCp866(" ВОЗВРАТ В ПРОГРАММУ "), 0x1F, 0x3F},
                                    {6, 29, 21, pc::ToCp866("     ВЫХОД В DOS     "), 0x1F, 0x3F}});
  Procedure scope;
  OPEN(w);
  SELECT(menu);
  Keys({key::kRight, key::kEnter});
  ACCEPT();
  EXPECT_EQ(CHOICE(), 2);
  // The first pick left the second item's text in the variable, so the highlight starts there and
  // Left has somewhere to go.
  Keys({key::kLeft, key::kEnter});
  ACCEPT();
  EXPECT_EQ(CHOICE(), 1);
}

// Blank items keep their numbers but never take the highlight, so the picks are 2 and 4. The blank
// variable equals the text of items 1 and 3, and still the start is item 2.
TEST_F(Menu, BlankItemsArePassedOver) {
  char var[4] = {' ', ' ', ' ', ' '};
  WindowDef w("", 5, 10);
  w.At(1, 1);
  w.StopField();
  int menu = w.MenuField(Var(var), {{1, 1, 4, "    ", 0x07, 0x70},
                                    {2, 1, 4, "Two ", 0x07, 0x70},
                                    {3, 1, 4, "    ", 0x07, 0x70},
                                    {4, 1, 4, "Four", 0x07, 0x70}});
  Procedure scope;
  OPEN(w);
  SELECT(menu);
  Keys({key::kEnter});
  ACCEPT();
  EXPECT_EQ(CHOICE(), 2);
  Keys({key::kDown, key::kEnter});
  ACCEPT();
  EXPECT_EQ(CHOICE(), 4);
}

}  // namespace
}  // namespace screen::test
