// ACCEPT: the order of fields, going backward, the completing flag, SELECT
// and the alert keys.
#include "pc/test/case_print.h"
#include "tutor/screen/test/fixture.h"

namespace screen::test {
namespace {

// A record form: 1 stop, 2 entry (name), 3 stop, 4 confirm.
struct Form {
  Form() : def("FORM", 8, 41) {
    def.At(15, 20).Colour(Attr(0, 3));
    def.StopField(2, 37);
    name_field = def.EntryField(6, 15, Picture::Text(15), Attr(0, 3), Attr(15, 1), Var(name));
    def.StopField(6, 30);
    confirm = def.ConfirmField(6, 30, "", Attr(0, 3));
  }
  char name[15] = {'O', 'l', 'd', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  WindowDef def;
  int name_field = 0, confirm = 0;
};

class Accept : public ScreenTest {};

TEST_F(Accept, OpenResetsFieldAndKeycode) {
  Form f;
  Procedure scope;
  Keys({'q'});
  ASK();
  EXPECT_EQ(KEYCODE(), 'q');
  OPEN(f.def);
  EXPECT_EQ(KEYCODE(), 0);
  EXPECT_EQ(FIELD(), 0);
  EXPECT_EQ(NEXTFIELD(), 1);
}

TEST_F(Accept, StopFieldsCompleteWithoutKeysAndTheLastStaysSelected) {
  Form f;
  Procedure scope;
  OPEN(f.def);
  ACCEPT();
  EXPECT_EQ(FIELD(), 1);
  EXPECT_EQ(NEXTFIELD(), 2);
  Keys({key::kEnter});
  ACCEPT();
  EXPECT_EQ(FIELD(), 2);
  ACCEPT();
  EXPECT_EQ(FIELD(), 3);
  Keys({'y'});
  ACCEPT();
  EXPECT_EQ(FIELD(), 4);
  EXPECT_EQ(NEXTFIELD(), 4);
  Keys({'z'});
  ACCEPT();
  EXPECT_EQ(FIELD(), 4);
  EXPECT_EQ(KEYCODE(), 'z');
  EXPECT_EQ(h.keyboard.reads, 3);
}

TEST_F(Accept, CompletingFlagReturnsFieldAfterFieldWithoutKeys) {
  Form f;
  Procedure scope;
  OPEN(f.def);
  ACCEPT();
  SELECT();
  for (int expected = 2; expected <= 4; ++expected) {
    ACCEPT();
    EXPECT_EQ(FIELD(), expected);
    EXPECT_EQ(KEYCODE(), 0);
  }
  EXPECT_EQ(h.keyboard.reads, 0);
  // The flag ended with the last field: the confirm field waits again.
  Keys({'k'});
  ACCEPT();
  EXPECT_EQ(FIELD(), 4);
  EXPECT_EQ(KEYCODE(), 'k');
}

TEST_F(Accept, SelectOfTheCurrentFieldClearsTheCompletingFlag) {
  Form f;
  Procedure scope;
  OPEN(f.def);
  ACCEPT();
  SELECT();
  ACCEPT();  // field 2 under the flag
  SELECT(kCurrentField);
  Keys({key::kEnter});
  ACCEPT();
  EXPECT_EQ(FIELD(), 2);
  EXPECT_EQ(h.keyboard.reads, 1);
}

struct SelectCase {
  int given, expected;
};
// The relative numbers by the constant they count from.
void PrintTo(const SelectCase& c, std::ostream* os) {
  if (c.given == kFieldBefore) *os << "FieldBefore";
  else if (c.given > kCurrentField - 100 && c.given < kCurrentField + 100)
    *os << "CurrentField" << (c.given > kCurrentField ? " plus " : "")
        << (c.given != kCurrentField ? std::to_string(c.given - kCurrentField) : "");
  else *os << "field " << c.given;
}

class SelectForms : public ScreenTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectForms, AfterAcceptEndedOnFieldTwo) {
  Form f;
  Procedure scope;
  OPEN(f.def);
  ACCEPT();
  Keys({key::kEnter});
  ACCEPT();
  ASSERT_EQ(FIELD(), 2);
  SELECT(GetParam().given);
  EXPECT_EQ(NEXTFIELD(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectForms,
                         ::testing::Values(SelectCase{kFieldBefore, 1},
                                           SelectCase{kCurrentField, 2}, SelectCase{0, 2},
                                           SelectCase{-16383, 3}, SelectCase{4, 4},
                                           SelectCase{1, 1}),
                         pc::test::PrintedName());

TEST_F(Accept, FieldNumbersThatNameNoFieldAreFatal) {
  Form f;
  EXPECT_THROW(ACCEPT(), FatalError);
  Procedure scope;
  OPEN(f.def);
  EXPECT_THROW(SELECT(5), FatalError);
  EXPECT_THROW(SELECT(kFieldBefore), FatalError);  // FIELD is 0 after opening
}

TEST_F(Accept, UpGoesBackToTheStopFieldWithTheKey) {
  Form f;
  Procedure scope;
  OPEN(f.def);
  ACCEPT();
  Keys({key::kUp});
  ACCEPT();
  EXPECT_EQ(FIELD(), 1);
  EXPECT_EQ(KEYCODE(), key::kUp);
  EXPECT_EQ(WarningBeeps(), 0);
}

TEST_F(Accept, BackwardReturnsToTheNearestEditedField) {
  Form f;
  Procedure scope;
  OPEN(f.def);
  ACCEPT();
  Keys({key::kEnter});
  ACCEPT();  // name edited
  ACCEPT();  // stop field 3
  Keys({key::kUp, key::kEnter});
  ACCEPT();  // confirm goes back to the name, which completes
  EXPECT_EQ(FIELD(), 2);
  EXPECT_EQ(KEYCODE(), key::kEnter);
}

TEST_F(Accept, SkippedFieldsLoseTheirMark) {
  Form f;
  Procedure scope;
  OPEN(f.def);
  ACCEPT();
  Keys({key::kEnter});
  ACCEPT();  // name edited, last ended on 2
  SELECT(1);
  ACCEPT();  // field 1; fields between 1 and 3 are not touched going back
  SELECT(f.confirm);  // skips fields 2 and 3: they lose the mark
  Keys({key::kEsc});
  ACCEPT();
  EXPECT_EQ(FIELD(), 1);
  EXPECT_EQ(KEYCODE(), key::kEsc);
}

TEST_F(Accept, AJumpForwardKeepsTheMarkOfTheFieldAfterTheLastEnded) {
  // 1 stop, 2-5 entries. Field 3 is edited, then Up goes back to field 2,
  // where ACCEPT ends. A jump to 5 passes over only field 4, lying between
  // field 3 (the one after the last ended) and field 5, so going back from 5
  // lands on field 3.
  char text[4][3] = {};
  WindowDef w("", 5, 10);
  w.At(1, 1);
  w.StopField();
  for (int i = 0; i < 4; ++i) w.EntryField(i + 1, 1, Picture::Text(3), 0x07, 0x70, Var(text[i]));
  Procedure scope;
  OPEN(w);
  ACCEPT();
  Keys({key::kEnter});
  ACCEPT();
  Keys({key::kUp, key::kEnter});
  ACCEPT();
  ASSERT_EQ(FIELD(), 2);
  SELECT(5);
  Keys({key::kUp, key::kEnter});
  ACCEPT();
  EXPECT_EQ(FIELD(), 3);
  EXPECT_TRUE(h.keyboard.keys.empty());
}

TEST_F(Accept, BackwardOnFieldOneBeepsAndStays) {
  char text[5] = {'a', 'b', 'c', 'd', 'e'};
  WindowDef w("", 3, 10);
  w.At(1, 1);
  w.EntryField(1, 1, Picture::Text(5), 0x07, 0x70, Var(text));
  w.StopField();
  Procedure scope;
  OPEN(w);
  Keys({key::kUp, key::kEnter});
  ACCEPT();
  EXPECT_EQ(FIELD(), 1);
  EXPECT_EQ(WarningBeeps(), 1);
}

TEST_F(Accept, EntryEscGoesToItsField) {
  char a[3] = {}, b[3] = {};
  WindowDef w("", 4, 10);
  w.At(1, 1);
  w.StopField();
  w.EntryField(1, 1, Picture::Text(3), 0x07, 0x70, Var(a));
  w.EntryField(2, 1, Picture::Text(3), 0x07, 0x70, Var(b), {}, 1);
  Procedure scope;
  OPEN(w);
  SELECT(3);
  Keys({key::kEsc});
  ACCEPT();  // straight to the stop field, passing over field 2
  EXPECT_EQ(FIELD(), 1);
  EXPECT_EQ(KEYCODE(), key::kEsc);
}

TEST_F(Accept, GroupsMustBelongToTheWindow) {
  WindowDef w("", 4, 10), other("", 4, 10);
  Group g = other.Repeat(3, 1, 1, 0);
  EXPECT_THROW(w.ListField(1, 1, 5, Group{}, 0x70), FatalError);
  EXPECT_THROW(w.Display(1, 1, 5, 0x07, g), FatalError);
}

// Every editor ends on an alert key with KEYCODE = the key and CHOICE 0.
class AlertInEveryField : public ScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(AlertInEveryField, EndsOnThatField) {
  char text[6] = {'n', 'a', 'm', 'e', ' ', ' '};
  char menu_var[8] = {};
  uint8_t index = 1;
  WindowDef w("ALL", 12, 40);
  w.At(2, 2);
  w.StopField();
  w.StopField();
  Group g = w.Repeat(3, 1, 1, 0, IndexVar(&index));
  w.Text(2, 2, kAsUnder, "row one", g);
  int list = w.ListField(2, 2, 7, g, 0x5F);
  int entry = w.EntryField(6, 2, Picture::Text(6), 0x07, 0x70, Var(text));
  int menu = w.MenuField(Var(menu_var), {{8, 2, 5, "One", 0x07, 0x70}, {9, 2, 5, "Two", 0x07, 0x70}});
  int confirm = w.ConfirmField(10, 2, "Sure?", 0x07);
  const int fields[] = {list, entry, menu, confirm};
  int target = fields[GetParam()];
  Procedure scope;
  OPEN(w);
  ALERT(key::kCtrlEsc);
  ALERT(key::kCtrlEnter);
  SELECT(target);
  Keys({key::kDown});  // the menu and the list take a move first
  if (GetParam() == 1 || GetParam() == 3) h.keyboard.keys.clear();
  Keys({key::kCtrlEnter});
  ACCEPT();
  EXPECT_EQ(FIELD(), target);
  EXPECT_EQ(KEYCODE(), key::kCtrlEnter);
  EXPECT_EQ(CHOICE(), 0);
}

std::string FieldKind(const ::testing::TestParamInfo<int>& info) {
  const char* const kKinds[] = {"List", "Entry", "Menu", "Confirm"};
  return kKinds[info.param];
}

INSTANTIATE_TEST_SUITE_P(Kinds, AlertInEveryField, ::testing::Values(0, 1, 2, 3), FieldKind);

TEST_F(Accept, AlertTableTakesSixteenRangesInEitherOrder) {
  char text[3] = {};
  WindowDef w("", 3, 10);
  w.At(1, 1);
  w.EntryField(1, 1, Picture::Text(3), 0x07, 0x70, Var(text));
  Procedure scope;
  OPEN(w);
  ALERT(key::F(9), key::F(7));  // a range given high first
  for (int k = 1; k < 16; ++k) ALERT(key::Alt(static_cast<char>('A' + k)));
  ALERT(key::Alt('Z'));  // the 17th is not taken
  Keys({key::F(8)});
  ACCEPT();
  EXPECT_EQ(KEYCODE(), key::F(8));
  Keys({key::Alt('P'), key::Alt('Z'), key::kEsc, key::kEnter});
  ACCEPT();
  EXPECT_EQ(KEYCODE(), key::Alt('P'));
  ACCEPT();  // Alt+Z is refused by the entry field, then Esc goes back, Enter
  EXPECT_EQ(KEYCODE(), key::kEnter);
  EXPECT_EQ(WarningBeeps(), 2);  // Alt+Z, and Esc on field 1
  ALERT();
  Keys({key::F(8), key::kEnter});
  ACCEPT();
  EXPECT_EQ(KEYCODE(), key::kEnter);
}

}  // namespace
}  // namespace screen::test
