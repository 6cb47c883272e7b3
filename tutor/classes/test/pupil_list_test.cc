// The pupil list and the pupil form on the headless machine: the group is
// picked first in the group list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutor/classes/pupil_list.h"
#include "tutor/classes/test/classes_fixture.h"

namespace classes {
namespace {

using namespace pc::key;
using Strings = std::vector<std::string>;
using lists::testing::Padded;
using lists::testing::Snapshot;

// SetUp adds groups 1 and 2, so a first Enter in the group list picks group 1, Первая. The tests
// expect true from Run where the keys lead out of SOSGR, and false where the list or the form is
// still open when they run out.
class PupilListTest : public testing::ClassesFixture {
 protected:
  void SetUp() override {
    ClassesFixture::SetUp();
    AddGroup(1, "Первая");
    AddGroup(2, "Вторая");
  }
  // The pupil form's window covers screen row 15, column 17.
  bool FormOpen() const { return Last().Text(15, 17, 1) == "╔"; }
  std::string Line(int k) const { return At(16 + k, 21, 40); }
};

TEST_F(PupilListTest, ACancelledGroupPickLeavesAtOnce) {
  data::State().BrowseAction = data::ActionDelete;
  EXPECT_TRUE(Run(SOSGR, {kEsc}));
  EXPECT_EQ(data::State().PickCancelled, 1);
  EXPECT_EQ(data::State().BrowseAction, data::ActionDelete);
  EXPECT_EQ(data::State().PickGroup, 1);
  EXPECT_TRUE(Pupils().empty());
}

TEST_F(PupilListTest, ANewPupilGetsTheNumberAfterTheHighestOfAllGroups) {
  // Numbers 1 to 7 are taken in group 2 only, yet the first pupil of group 1 must get 8: the SOSKC
  // key is unique on KC across all groups.
  for (int kc = 1; kc <= 7; ++kc) AddPupil(2, kc, "Ученик " + std::to_string(kc));
  Then([&] {
    // Group 1 has no pupils: the form opens at once for a new one.
    EXPECT_TRUE(FormOpen());
    EXPECT_EQ(data::State().CurPupil, 8);
    EXPECT_EQ(At(16, 26, 30), "    ЗАПИСЬ БУДЕТ ДОБАВЛЕНА");
    // The record is in the file while the form is still open, with group 0 and no name; Enter
    // fills in both and gives 1/8.
    EXPECT_EQ(Pupils().back(), "0/8:");
    h.keyboard.Type("Петров Пётр");
    h.keyboard.Push(kEnter);
  });
  Finally([&] {
    EXPECT_FALSE(FormOpen());
    EXPECT_EQ(Pupils().back(), "1/8:Петров Пётр");
    EXPECT_EQ(Line(1), "Петров Пётр");
    EXPECT_EQ(At(14, 33, 15), "Первая");
  });
  EXPECT_FALSE(Run(SOSGR, {kEnter}));
}

// The placeholder 0/1 lasts only until Esc. The group then has nothing to list, so SOSGR ends as
// well and reports a cancelled pick.
TEST_F(PupilListTest, AnEmptyGroupInMaintenanceModeRemovesTheNewPupilOnEsc) {
  Then([&] {
    EXPECT_EQ(Pupils(), Strings{"0/1:"});
    h.keyboard.Push(kEsc);
  });
  EXPECT_TRUE(Run(SOSGR, {kEnter}));
  EXPECT_TRUE(Pupils().empty());
  EXPECT_EQ(data::State().PickCancelled, 1);
}

TEST_F(PupilListTest, AnEmptyGroupInPickerModeReturnsWithoutAdding) {
  data::State().PickPupil = 1;
  EXPECT_TRUE(Run(SOSGR, {kEnter}));
  EXPECT_EQ(data::State().PickCancelled, 1);
  EXPECT_TRUE(Pupils().empty());
}

TEST_F(PupilListTest, OnlyTheGroupsPupilsAreListedInNumberOrder) {
  // Number 10 is added before 3, so the order of adding would list them wrongly, and group 2 owns
  // the numbers between.
  AddPupil(1, 10, "Яковлев");
  for (int kc = 4; kc <= 9; ++kc) AddPupil(2, kc, "Чужой " + std::to_string(kc));
  AddPupil(1, 3, "Борисов");
  data::State().PickPupil = 1;
  EXPECT_FALSE(Run(SOSGR, {kEnter}));
  EXPECT_EQ(Line(1), "Борисов");
  EXPECT_EQ(Line(2), "Яковлев");
  EXPECT_EQ(Line(3), "");
  EXPECT_TRUE(Run(SOSGR, {kEnter, kDown, kEnter}));
  EXPECT_EQ(data::State().CurPupil, 10);
  EXPECT_EQ(int32_t{data::SOS.KC}, 10);
}

TEST_F(PupilListTest, ChangingAndDeletingAPupil) {
  AddPupil(1, 1, "Иванов");
  AddPupil(1, 2, "Сидоров");
  Then([&] {
    EXPECT_EQ(At(16, 26, 30), "     ЗАПИСЬ БУДЕТ ИЗМЕНЕНА");
    EXPECT_EQ(At(20, 20, 40), "Иванов");
    h.keyboard.Type("Смирнов");
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Pupils(), (Strings{"1/1:Смирнов", "1/2:Сидоров"}));
    h.keyboard.Push({kDown, kDel});
  });
  Then([&] {
    EXPECT_EQ(At(16, 26, 30), "  ДЛЯ УДАЛЕНИЯ НАЖМИТЕ-ENTER");
    h.keyboard.Push(kEnter);
  });
  Finally([&] {
    EXPECT_EQ(Pupils(), Strings{"1/1:Смирнов"});
    EXPECT_EQ(Line(1), "Смирнов");
  });
  EXPECT_FALSE(Run(SOSGR, {kEnter, kEnter}));
}

TEST_F(PupilListTest, APupilDeletedElsewhereAtTheBottomLineLeavesOnlyItselfOut) {
  // Number 4 goes to group 2, so group 1 holds 1, 2, 3, 5, 6, 7, 8 and 9, and the six lines first
  // show 1, 2, 3, 5, 6, 7.
  for (int kc = 1; kc <= 9; ++kc) AddPupil(kc == 4 ? 2 : 1, kc, "Ученик " + std::to_string(kc));
  Then([&] {
    EXPECT_EQ(Line(6), "Ученик 7");
    sos2.KC = 7;  // the other workstation deletes the bottom line's pupil
    // The number alone finds the record through SOSKC, and DELETE needs it fetched first. A failed
    // ASSERT leaves the lambda before kDown is pushed.
    files::GET(sos2, sos2.SOSKC);
    ASSERT_EQ(files::ERRORCODE(), 0);
    files::DELETE(sos2);
    ASSERT_EQ(files::ERRORCODE(), 0);
    h.keyboard.Push(kDown);
  });
  Finally([&] {
    // The list moves by one line to 2, 3, 5, 6, 7, 8: the row drawn for 7 goes up with the others,
    // and 8 must follow although record 7 is gone.
    EXPECT_EQ(Line(1), "Ученик 2");
    EXPECT_EQ(Line(5), "Ученик 7");
    EXPECT_EQ(Line(6), "Ученик 8");
  });
  EXPECT_FALSE(Run(SOSGR, {kEnter, kEnd}));
}

TEST_F(PupilListTest, TheStopFieldsStandAtWindowRowThreeColumnThirtyThree) {
  AddPupil(1, 1, "Иванов");
  Finally([&] {
    for (int field : {1, 2}) {
      // The list window's corner is at row 12, column 16, so window row 3 is 12 + 3 - 1 = 14 and
      // column 33 is 16 + 33 - 1 = 48.
      EXPECT_EQ(screen::ROW(field), 14) << field;
      EXPECT_EQ(screen::COL(field), 48) << field;
    }
    EXPECT_EQ(Last().Text(14, 48, 1), " ");
  });
  EXPECT_FALSE(Run(SOSGR, {kEnter}));
}

TEST_F(PupilListTest, TheWindowsCellByCell) {
  AddPupil(1, 1, "Иванов");
  EXPECT_FALSE(Run(SOSGR, {kEnter}));
  {
    const Snapshot& s = Last();
    EXPECT_EQ(s.Text(12, 16, 1), "╔");
    EXPECT_EQ(s.Text(12, 64, 1), "╗");
    EXPECT_EQ(s.Text(15, 16, 49), "╠═══════════════════════════════════════════════╣");
    EXPECT_EQ(s.Text(16, 17, 1), "┌");
    EXPECT_EQ(s.Text(23, 63, 1), "┘");
    EXPECT_EQ(s.Text(25, 16, 1), "╚");
    EXPECT_EQ(s.Text(13, 34, 13), "СОСТАВ ГРУППЫ");
    EXPECT_EQ(s.Attr(13, 34), 0x7E);
    EXPECT_EQ(s.Text(14, 33, 15), Padded("Первая", 15));
    EXPECT_EQ(s.Attr(14, 33), 0x7B);
    EXPECT_EQ(s.Text(24, 18, 45), "INS-Добавить    DEL-Удалить    ENTER-Изменить");
    EXPECT_EQ(s.Attr(24, 32), 0x1E);
    EXPECT_EQ(s.Attr(24, 46), 0x1E);
    EXPECT_EQ(s.Attr(24, 18), 0x70);
    EXPECT_EQ(s.Text(17, 21, 6), "Иванов");
    // The highlight reaches one cell past the 40-character name on either side, columns 20 to 61;
    // column 62 is back in the window's colour.
    EXPECT_EQ(s.Attr(17, 20), 0x5F);
    EXPECT_EQ(s.Attr(17, 61), 0x5F);
    EXPECT_EQ(s.Attr(17, 62), 0x70);
  }
  h.keyboard.Push(kEnter);
  EXPECT_FALSE(Run(SOSGR, {kEnter}));
  const Snapshot& s = Last();
  EXPECT_EQ(s.Text(15, 17, 47), "╔══════════ РАБОТА С СОСТАВОМ ГРУППЫ ═════════╗");
  EXPECT_EQ(s.Attr(15, 29), 0x30);
  EXPECT_EQ(s.Attr(15, 18), 0x3F);
  EXPECT_EQ(s.Text(18, 17, 1), "╠");
  EXPECT_EQ(s.Text(22, 63, 1), "╝");
  EXPECT_EQ(s.Attr(16, 26), 0x4F);
  EXPECT_EQ(s.Attr(16, 55), 0x4F);
  // Half blocks draw a shadow one column right of and one row below the 30-cell message, which
  // fills columns 26 to 55.
  EXPECT_EQ(s.Text(16, 56, 1), "▄");
  EXPECT_EQ(s.Text(17, 27, 1), "▀");
  EXPECT_EQ(s.Text(17, 56, 1), "▀");
  EXPECT_EQ(s.Text(19, 33, 15), "ФАМИЛИЯ УЧЕНИКА");
  EXPECT_EQ(s.Attr(19, 33), 0x3B);
  EXPECT_EQ(s.Attr(20, 20), 0x1F);
  EXPECT_EQ(s.Attr(20, 59), 0x1F);
  EXPECT_EQ(s.Text(20, 60, 1), "▄");
  EXPECT_EQ(s.Text(21, 21, 1), "▀");
  EXPECT_EQ(s.Text(21, 60, 1), "▀");
}

}  // namespace
}  // namespace classes
