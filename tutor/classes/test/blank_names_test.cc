// Groups and pupils with blank names: left by a workstation that ended while
// its add form was open, or seen on another workstation while a record is
// being added. Their lines carry the bar like any other, so that they can be
// renamed or deleted, and the forms never store a blank name. Every
// scenario counts the keys it reads: a list that went round on one key would
// read fewer, or never come back (the fixture ends such a test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/test/case_print.h"
#include "tutor/classes/group_list.h"
#include "tutor/classes/pupil_list.h"
#include "tutor/classes/test/classes_fixture.h"

namespace classes {
namespace {

using namespace pc::key;
using Strings = std::vector<std::string>;

class BlankNameTest : public testing::ClassesFixture {
 protected:
  // The forms' windows cover screen row 15 from column 20 (groups) and 17
  // (pupils); their name fields are 15 on 1 while edited.
  bool GroupFormOpen() const { return Last().Text(15, 20, 1) == "╔"; }
  bool PupilFormOpen() const { return Last().Text(15, 17, 1) == "╔"; }
  bool GroupNameEdited() const { return Last().Attr(20, 34) == 0x1F; }
  bool PupilNameEdited() const { return Last().Attr(20, 20) == 0x1F; }
  std::string GroupLine(int k) const { return At(14 + k, 33, 15); }
  int GroupBar() const { return Last().LineWith(kBar, 15, 32); }
  std::string PupilLine(int k) const { return At(16 + k, 21, 40); }
  int PupilBar() const { return Last().LineWith(kBar, 17, 20); }
};

TEST_F(BlankNameTest, TheFirstGroupFormRefusesABlankName) {
  Then([&] {
    EXPECT_TRUE(GroupFormOpen());
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    EXPECT_TRUE(GroupFormOpen());
    EXPECT_TRUE(GroupNameEdited());
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Groups(), Strings{"1:"});  // the list's own add, not yet filled in
    h.keyboard.Push(kCtrlEnter);
  });
  Then([&] {
    EXPECT_TRUE(GroupFormOpen());
    EXPECT_TRUE(GroupNameEdited());
    EXPECT_EQ(Beeps(), 2);
    h.keyboard.Type("Первая");
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    EXPECT_FALSE(GroupFormOpen());
    EXPECT_EQ(GroupLine(1), "Первая");
    EXPECT_EQ(GroupBar(), 1);
    h.keyboard.Push(kEsc);
  });
  EXPECT_TRUE(Run(GSPR));
  EXPECT_EQ(Groups(), Strings{"1:Первая"});
  EXPECT_EQ(waits.size(), 4u);
  EXPECT_EQ(h.keyboard.reads, 10);
}

// Blank groups stored before the run: the bar goes down to the blank one,
// which is renamed and then deleted.
struct BlankGroupCase {
  const char* name;
  std::vector<const char*> groups;  // groups 1, 2 ...
  int line;                         // the blank one handled
};
void PrintTo(const BlankGroupCase& c, std::ostream* os) {
  *os << c.name << ": groups " << pc::test::QuotedList(c.groups) << ", line " << c.line;
}

class BlankGroups : public BlankNameTest, public ::testing::WithParamInterface<BlankGroupCase> {};

TEST_P(BlankGroups, AreRenamedAndDeletedThroughTheList) {
  const BlankGroupCase& c = GetParam();
  Strings others;
  for (std::size_t i = 0; i < c.groups.size(); ++i) {
    const int32_t kg = static_cast<int32_t>(i + 1);
    AddGroup(kg, c.groups[i]);
    if (kg != c.line) others.push_back(std::to_string(kg) + ":" + c.groups[i]);
  }
  std::vector<int> downs(static_cast<std::size_t>(c.line - 1), kDown);
  Then([&] {
    EXPECT_FALSE(GroupFormOpen());
    EXPECT_EQ(GroupBar(), c.line);
    EXPECT_EQ(GroupLine(c.line), "");
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    EXPECT_TRUE(GroupFormOpen());
    EXPECT_TRUE(GroupNameEdited());
    h.keyboard.Type("Новая");
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    EXPECT_FALSE(GroupFormOpen());
    EXPECT_EQ(GroupLine(GroupBar()), "Новая");
    h.keyboard.Push({kDel, kEnter});
  });
  Finally([&] {
    if (others.empty()) {
      // Nothing left: the list offers the add of a new first group.
      EXPECT_TRUE(GroupFormOpen());
      EXPECT_EQ(Groups(), Strings{"1:"});
    } else {
      EXPECT_FALSE(GroupFormOpen());
      EXPECT_EQ(Groups(), others);
    }
  });
  EXPECT_FALSE(Run(GSPR, downs));
  EXPECT_EQ(waits.size(), 4u);
  EXPECT_EQ(h.keyboard.reads, c.line - 1 + 1 + 6 + 2);
}

const BlankGroupCase kBlankGroupCases[] = {
    {"Alone", {""}, 1},
    {"FirstOfTwo", {"", "Вторая"}, 1},
    {"AmongOthers", {"Первая", "", "Третья"}, 2},
    {"LastOfThree", {"Первая", "Вторая", ""}, 3},
    {"AllBlank", {"", "", ""}, 3},
};

INSTANTIATE_TEST_SUITE_P(Table, BlankGroups, ::testing::ValuesIn(kBlankGroupCases),
                         pc::test::CaseName());

// The way the pupil list, the exercise and the credit test start: the group
// is picked first, and a blank one can be picked.
TEST_F(BlankNameTest, ABlankGroupIsPickedBeforeItsPupils) {
  AddGroup(1, "");
  AddPupil(1, 5, "Иванов");
  data::State().PickPupil = 1;
  Then([&] {
    EXPECT_EQ(GroupBar(), 1);
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    EXPECT_EQ(PupilLine(1), "Иванов");
    EXPECT_EQ(PupilBar(), 1);
    h.keyboard.Push(kEnter);
  });
  EXPECT_TRUE(Run(SOSGR));
  EXPECT_EQ(data::State().CurGroup, 1);
  EXPECT_EQ(data::State().CurPupil, 5);
  EXPECT_EQ(data::State().PickCancelled, 0);
  EXPECT_EQ(h.keyboard.reads, 2);
}

TEST_F(BlankNameTest, AGroupWhoseOnlyPupilHasABlankNameCanBeEmptiedAndDeleted) {
  AddGroup(1, "Первая");
  AddGroup(2, "Вторая");
  AddPupil(1, 1, "");
  Then([&] {
    EXPECT_EQ(PupilBar(), 1);
    EXPECT_EQ(PupilLine(1), "");
    h.keyboard.Push(kDel);
  });
  Then([&] {
    EXPECT_TRUE(PupilFormOpen());
    h.keyboard.Push(kEnter);
  });
  // The group is empty now: the form for a new pupil, which refuses a
  // blank name too; Esc drops it and leaves the list.
  Then([&] {
    EXPECT_TRUE(PupilFormOpen());
    EXPECT_EQ(Pupils(), Strings{"0/1:"});
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    EXPECT_TRUE(PupilFormOpen());
    EXPECT_TRUE(PupilNameEdited());
    EXPECT_EQ(Beeps(), 1);
    h.keyboard.Push(kEsc);
  });
  EXPECT_TRUE(Run(SOSGR, {kEnter}));
  EXPECT_TRUE(Pupils().empty());
  EXPECT_EQ(h.keyboard.reads, 5);

  waits.clear();
  data::State().PickGroup = 0;  // as the main menu leaves it
  Then([&] {
    EXPECT_TRUE(GroupFormOpen());
    h.keyboard.Push(kEnter);
  });
  Finally([&] { EXPECT_EQ(Groups(), Strings{"2:Вторая"}); });
  EXPECT_FALSE(Run(GSPR, {kDel}));
  EXPECT_EQ(waits.size(), 2u);
  EXPECT_EQ(h.keyboard.reads, 7);
}

TEST_F(BlankNameTest, AGroupBeingAddedElsewhereCarriesTheBarUntilItIsNamed) {
  AddGroup(1, "Первая");
  AddGroup(2, "");  // the other workstation's add form is open
  Then([&] {
    EXPECT_EQ(GroupLine(1), "Первая");
    EXPECT_EQ(GroupLine(2), "");
    h.keyboard.Push(kDown);
  });
  Then([&] {
    EXPECT_EQ(GroupBar(), 2);
    RenameGroup(2, "Вторая");
    h.keyboard.Push(kCtrlPgUp);
  });
  Finally([&] {
    EXPECT_EQ(GroupLine(2), "Вторая");
    EXPECT_EQ(GroupBar(), 1);
  });
  EXPECT_FALSE(Run(GSPR));
  EXPECT_EQ(h.keyboard.reads, 2);
}

TEST_F(BlankNameTest, TheOnlyGroupBeingAddedElsewhereAndDroppedThere) {
  AddGroup(1, "");
  Then([&] {
    EXPECT_FALSE(GroupFormOpen());
    EXPECT_EQ(GroupBar(), 1);
    RemoveGroup(1);  // the other workstation leaves its form with Esc
    h.keyboard.Push(kEnter);
  });
  // The line's record is gone: the page is read again, empty, and the list
  // offers the add of a group of its own.
  Then([&] {
    EXPECT_TRUE(GroupFormOpen());
    EXPECT_EQ(Groups(), Strings{"1:"});
    h.keyboard.Push(kEsc);
  });
  EXPECT_TRUE(Run(GSPR));
  EXPECT_TRUE(Groups().empty());
  EXPECT_EQ(data::State().PickCancelled, 1);
  EXPECT_EQ(h.keyboard.reads, 2);
}

}  // namespace
}  // namespace classes
