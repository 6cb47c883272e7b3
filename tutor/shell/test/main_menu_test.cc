// The main menu and the exit confirmation on the headless machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/headless.h"
#include "pc/keys.h"
#include "pc/test/case_print.h"
#include "pc/test/screen_shot.h"
#include "pc/test/temp_dat.h"
#include "pc/video.h"
#include "tutor/data/files.h"
#include "tutor/shell/ten_files.h"
#include "tutor/data/program_state.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/main_menu.h"

namespace shell {
namespace {

using namespace pc::key;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Thrown by the key script when it runs dry: the menu is waiting.
struct Waiting {};

// The screen as it stood at a key wait (the windows close when the
// exception unwinds the procedures).
using Snapshot = pc::test::ScreenShot;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pickers that the menu items reach read the data files: empty
    // files in a temporary DAT, so that every pick is cancelled at once.
    ASSERT_TRUE(dat_.Enter("menu"));
    for (files::DataFile* f : OpeningOrder()) files::CREATE(*f);
    screen::ResetState();
    data::ResetProgramState();
    h.keyboard.on_idle = [this] {
      waits.push_back(Snapshot::Take(h));
      throw Waiting{};
    };
  }

  // Runs KVM on the keys; true when it returned (the exit was confirmed),
  // false when it waited for a key after the last one.
  bool Run(const std::vector<int>& keys) {
    for (int k : keys) h.keyboard.Push(k);
    try {
      KVM();
      return true;
    } catch (const Waiting&) {
      return false;
    }
  }
  const Snapshot& Last() const { return waits.back(); }
  // The menu waits with its window on the screen and no confirmation.
  bool MenuWaits() const {
    return !waits.empty() && Last().Text(4, 15, 1) == "╔" &&
           Last().rows[19].find("ПОДТВЕРЖДЕНИЕ") == std::string::npos;
  }

  void TearDown() override {
    for (files::DataFile* f : OpeningOrder()) files::CLOSE(*f);
    dat_.Leave();
  }

  pc::Headless h;
  std::vector<Snapshot> waits;
  pc::test::TempDat dat_;
};

TEST_F(MenuTest, FirstDisplay) {
  EXPECT_FALSE(Run({}));
  const auto& s = Last();
  // The frame: 18 x 51 at row 4, column 15; separators on window rows 5, 11.
  EXPECT_EQ(Last().Text(4, 15, 51), "╔" + Repeat("═", 49) + "╗");
  EXPECT_EQ(Last().Text(8, 15, 51), "╠" + Repeat("═", 49) + "╣");
  EXPECT_EQ(Last().Text(14, 15, 51), "╠" + Repeat("═", 49) + "╣");
  EXPECT_EQ(Last().Text(21, 15, 51), "╚" + Repeat("═", 49) + "╝");
  for (int row : {5, 6, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20}) {
    EXPECT_EQ(Last().Text(row, 15, 1), "║") << row;
    EXPECT_EQ(Last().Text(row, 65, 1), "║") << row;
  }
  struct Item {
    int row;
    std::string text;
  };
  const std::vector<Item> items = {
      {10, "     УПРАЖНЕНИЯ    "}, {11, "       ЗАЧЕТ       "}, {12, "    ВЫХОД В DOS    "},
      {16, " РЕЗУЛЬТАТЫ ЗАЧЕТА "}, {17, "  СПРАВОЧНИК ГРУПП "}, {18, "   СОСТАВ  ГРУПП   "},
      {19, " СЛУЖЕБНЫЕ ФУНКЦИИ "},
  };
  for (const Item& it : items) {
    EXPECT_EQ(Last().Text(it.row, 31, 19), it.text);
    const int attr = it.row == 10 ? 0x3F : 0x1F;  // item 1 lit in 15 on 3
    EXPECT_EQ(Last().Attr(it.row, 31), attr) << it.text;
    EXPECT_EQ(Last().Attr(it.row, 49), attr) << it.text;
  }
  EXPECT_EQ(Last().Attr(6, 21), 0x1F);  // the title field, 15 on 1
  EXPECT_EQ(Last().Attr(5, 16), 0x1F);
  EXPECT_FALSE(Last().cursor_visible);
  EXPECT_EQ(s.rows[2], std::string(80, ' ')) << "nothing above the window";
}

struct ExitCase {
  const char* name;
  std::vector<int> keys;
  bool leaves;       // KVM returned
  int confirmations;  // how often the confirmation was on the screen at a wait
};
void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.name << ": keys " << pc::test::KeyNames(c.keys);
}

class ExitTest : public MenuTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, WaysIntoAndOutOfTheConfirmation) {
  const ExitCase& c = GetParam();
  bool seen_confirmation = false;
  // Looks at the screen before every key so the confirmation is seen open.
  int keys_left = static_cast<int>(c.keys.size());
  int confirmations = 0;
  screen::SetKeyWaitHook([&] {
    if (h.Text(20, 30, 23) == "ПОДТВЕРЖДЕНИЕ ВЫХОДА...") {
      if (!seen_confirmation) ++confirmations;
      seen_confirmation = true;
      // The confirmation opens with its first item lit.
      EXPECT_EQ(h.Text(23, 18, 21), " ВОЗВРАТ В ПРОГРАММУ ");
      EXPECT_EQ(h.Text(23, 43, 21), "     ВЫХОД В DOS     ");
    } else {
      seen_confirmation = false;
    }
    --keys_left;
  });
  const bool returned = Run(c.keys);
  screen::SetKeyWaitHook(nullptr);
  EXPECT_EQ(returned, c.leaves);
  EXPECT_EQ(confirmations, c.confirmations);
  EXPECT_EQ(data::State().KeepRunning, c.leaves ? 0 : 1);
  if (!c.leaves) {
    EXPECT_TRUE(MenuWaits());
    // The confirmation covered rows 18-24 and gave them back.
    EXPECT_EQ(Last().Text(21, 15, 51), "╚" + Repeat("═", 49) + "╝");
    EXPECT_EQ(Last().Text(22, 1, 80), std::string(80, ' '));
    EXPECT_EQ(Last().Attr(10, 31), 0x3F) << "item 1 lit again";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ExitTest,
    ::testing::Values(
        ExitCase{"EscThenReturn", {kEsc, kEnter}, false, 1},
        ExitCase{"EscThenLeave", {kEsc, kEnd, kEnter}, true, 1},
        ExitCase{"EscThenRightLeave", {kEsc, kRight, kEnter}, true, 1},
        ExitCase{"CtrlEscThenReturn", {kCtrlEsc, kEnter}, false, 1},
        ExitCase{"CtrlEscThenLeave", {kCtrlEsc, kEnd, kEnter}, true, 1},
        ExitCase{"ItemSevenThenReturn", {kDown, kDown, kEnter, kEnter}, false, 1},
        ExitCase{"ItemSevenThenLeave", {kDown, kDown, kEnter, kEnd, kEnter}, true, 1},
        ExitCase{"EscInConfirmationStays", {kEsc, kEsc}, false, 1},
        ExitCase{"CtrlEscInConfirmationStays", {kEsc, kCtrlEsc}, false, 1},
        ExitCase{"CtrlEscOnLeaveItemStays", {kCtrlEsc, kEnd, kCtrlEsc}, false, 1},
        ExitCase{"StayThenLeave", {kEsc, kEnter, kCtrlEsc, kEnd, kEnter}, true, 2}),
    pc::test::CaseName());

TEST_F(MenuTest, ItemsClearThePicksAndSetTheTestMode) {
  struct Case {
    std::vector<int> keys;
    int mode_before, mode_after;
    bool picks_pupil;  // TEST1 and RZAC set pick flags of their own while they run
  };
  // Down walks the items as they stand: 1, 2, 7, 3, 4, 5, 6.
  const std::vector<Case> cases = {
      {{kEnter}, 1, 0, true},                                   // УПРАЖНЕНИЯ
      {{kDown, kEnter}, 0, 1, true},                            // ЗАЧЕТ
      {{kDown, kEnter, kEnter}, 0, 0, true},                    // ЗАЧЕТ, then УПРАЖНЕНИЯ again
      {{kDown, kDown, kDown, kEnter}, 1, 1, true},              // РЕЗУЛЬТАТЫ ЗАЧЕТА
      {{kDown, kDown, kDown, kDown, kDown, kDown, kEnter, kEsc}, 1, 1, false},  // СЛУЖЕБНЫЕ ФУНКЦИИ, left
  };
  for (const Case& c : cases) {
    data::ResetProgramState();
    data::ProgramState& st = data::State();
    st.TestMode = static_cast<uint8_t>(c.mode_before);
    st.PickTopic = st.PickSubtopic = st.PickExercise = st.PickGroup = st.PickPupil = 1;
    st.PickCancelled = 1;
    EXPECT_FALSE(Run(c.keys));
    EXPECT_EQ(st.TestMode, c.mode_after);
    if (c.picks_pupil) {
      // The pupil pick of the exercise or the review sets its own flags and,
      // on the empty group file, is cancelled before any catalogue list runs:
      // the catalogue's flags show that the menu cleared the flags before the
      // item.
      EXPECT_EQ(st.PickTopic + st.PickSubtopic + st.PickExercise, 0);
      EXPECT_EQ(st.PickPupil, 1);
    } else {
      EXPECT_EQ(st.PickTopic + st.PickSubtopic + st.PickExercise + st.PickGroup + st.PickPupil +
                    st.PickCancelled,
                0);
    }
    EXPECT_TRUE(MenuWaits());
    EXPECT_EQ(Last().Attr(10, 31), 0x3F) << "the menu is back on item 1";
  }
}

}  // namespace
}  // namespace shell
