// The exercise screen: its window, the cursor keys, the highlight and the
// idle runner on the frame.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "pc/keys.h"
#include "pc/terminal.h"
#include "pc/test/pty_vterm.h"
#include "tutor/exercise/key_loop.h"
#include "tutor/exercise/session.h"
#include "tutor/exercise/test/fixture.h"

namespace exercise::test {
namespace {

using namespace pc::key;

// Puts four tasks on rows 2 to 5, where task t stands on row t + 1 and text position p in column p
// + 1. Rows 6 to 21 stay without a task.
class KeyLoopTest : public ExerciseTest {
 protected:
  void SetUp() override {
    ExerciseTest::SetUp();
    AddTask({.kz = 1, .vz = 1, .title = "Первая", .text = "кот мышь", .tmpl = "RRR"});
    AddTask({.kz = 2, .vz = 3, .title = "Вторая", .text = "кот  мышь"});
    // 39 blanks, x, 37 blanks and я make exactly 78 characters, so the last letter stands in
    // column 79, right beside the frame.
    AddTask({.kz = 3, .vz = 4, .title = "Третья",
             .text = std::string(39, ' ') + "x" + std::string(37, ' ') + "я"});
    AddTask({.kz = 4, .vz = 4, .title = "Четвёртая", .text = std::string(39, ' ') + "x"});
  }
  int Row() const { return Session().CursorRow; }
  int Col() const { return Session().CursorColumn; }
};

TEST_F(KeyLoopTest, WindowFrameAndLegend) {
  Start(1);
  EXPECT_EQ(Text(1, 1, 3), "█▀▀");
  EXPECT_EQ(Text(22, 78, 3), "▄▄█");
  EXPECT_EQ(Text(12, 80, 1), "█");
  EXPECT_EQ(Fore(12, 1), 10);
  EXPECT_EQ(Back(12, 1), 3);
  EXPECT_EQ(Fore(12, 40), 1);
  EXPECT_EQ(Back(12, 40), 3);
  EXPECT_EQ(Text(23, 1, 80),
            " ↑→←↓-Перемещение курсора    F1-Помощь    Esc-проверка и выход   "
            "Ctrl+Esc-Выход ");
  EXPECT_EQ(Fore(23, 2), 13);
  // Column 6 is the dash after the four arrows: key names are drawn in 13, their descriptions in
  // 14. Column 66 is the C of Ctrl+Esc.
  EXPECT_EQ(Fore(23, 6), 14);
  EXPECT_EQ(Fore(23, 66), 13);
  EXPECT_EQ(Back(25, 80), 1);
  scope_.reset();
  Start(1, /*credit_test=*/true);
  // The credit test's wording for Esc fills columns 43 to 80, so the Ctrl+Esc entry is not shown
  // there. Column 47 is the first letter of the description.
  EXPECT_EQ(Text(23, 43, 38), "Esc-окончание выполнения задания      ");
  EXPECT_EQ(Fore(23, 47), 14);
}

TEST_F(KeyLoopTest, StartsOnTheFirstTaskWithItsTitleAndHints) {
  Start(1);
  // Only the closing Ctrl+Esc is in the script, which still gives the loop the one turn it needs
  // to draw cursor, title and hints.
  Keys({});
  EXPECT_EQ(std::make_pair(Row(), Col()), std::make_pair(2, 2));
  EXPECT_EQ(Fore(2, 2), 0);
  EXPECT_EQ(Back(2, 2), 6);  // 14 as a background shows as 6
  EXPECT_EQ(Fore(3, 2), 1);  // the cell the first redraw passed over
  // The title has columns 9 to 70: six letters leave 56 of the 62 blank, 28 on each side.
  EXPECT_EQ(Text(1, 9, 62), Pad(std::string(28, ' ') + "Первая", 62));
  EXPECT_EQ(Fore(1, 40), 14);
  // The 19 characters leave 61 blanks on the row, 31 before and 30 after, so the odd blank goes to
  // the left.
  EXPECT_EQ(Text(24, 1, 80), Pad(std::string(31, ' ') + "DEL - УДАЛИТЬ БУКВУ", 80));
  EXPECT_EQ(Text(25, 1, 80), std::string(80, ' '));
}

TEST_F(KeyLoopTest, CursorKeys) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int row, col;
  };
  // End lands on the last letter: "кот мышь" has 8 characters, so column 9. Tab passes a word and
  // one blank: from column 2 over кот and column 5 to 6. Where two blanks follow, 6 is the second
  // of them and the next Tab goes to 7. Right stops at 79, so the cases on the frame get to column
  // 80 with End and Tab from the я on row 4.
  const std::vector<Case> cases = {
      {"Up on row 2", {kUp}, 2, 2},
      {"PgUp", {kDown, kDown, kPgUp}, 2, 2},
      {"Down stops at 21", std::vector<int>(25, kDown), 21, 2},
      {"PgDn", {kPgDn}, 21, 2},
      {"Right stops at 79", std::vector<int>(100, kRight), 2, 79},
      {"Left stops at 2", {kRight, kLeft, kLeft}, 2, 2},
      {"Home", {kRight, kRight, kRight, kHome}, 2, 2},
      {"End on position 78", {kDown, kDown, kEnd}, 4, 79},
      {"End after position 40", {kDown, kDown, kDown, kEnd}, 5, 41},
      {"End on a blank row", {kPgDn, kRight, kEnd}, 21, 2},
      {"End", {kEnd}, 2, 9},
      {"Tab over a word and one blank", {kTab}, 2, 6},
      {"Tab over a word and two blanks", {kDown, kTab}, 3, 6},
      {"Tab on a blank", {kDown, kTab, kTab}, 3, 7},
      {"Tab past the end", {kEnd, kRight, kRight, kTab}, 2, 11},
      {"Tab on the last word", {kEnd, kLeft, kTab}, 2, 10},
      {"Tab onto the frame", {kDown, kDown, kEnd, kTab}, 4, 80},
      {"Left from the frame", {kDown, kDown, kEnd, kTab, kLeft}, 4, 79},
      {"Up and Down keep column 80", {kDown, kDown, kEnd, kTab, kUp, kDown, kDown}, 5, 80},
      {"Right on the frame", {kDown, kDown, kEnd, kTab, kRight}, 4, 80},
  };
  for (const Case& c : cases) {
    // Puts the cursor back at row 2, column 2 for each case; the tasks stay in the file from
    // SetUp.
    Start(1);
    Keys(c.keys);
    EXPECT_EQ(std::make_pair(Row(), Col()), std::make_pair(c.row, c.col)) << c.what;
    // Checks the drawn cursor as well as the session's numbers, in column 80 too.
    EXPECT_EQ(Fore(c.row, c.col), 0) << c.what;
    EXPECT_EQ(Back(c.row, c.col), 6) << c.what;
    EXPECT_EQ(Beeps(), 0) << c.what;
    scope_.reset();
  }
}

TEST_F(KeyLoopTest, TitleAndHintsFollowTheRow) {
  Start(1);
  // A slot whose text is all blanks counts as solved. Its title and hints are still expected
  // below, because they go by the row's task and not by what is left of its text.
  Session().TaskSlots[2].SlotText = std::string(78, ' ');  // solved
  Keys({kDown});
  EXPECT_EQ(Text(1, 9, 62), Pad(std::string(28, ' ') + "Вторая", 62));
  EXPECT_EQ(Text(24, 1, 80), Pad(std::string(24, ' ') + "Клавиша ПРОБЕЛ - раздвинуть слова", 80));
  EXPECT_EQ(Text(25, 1, 80), Pad(std::string(22, ' ') + "Клавиша DEL - удалить лишние пробелы", 80));
  // The cursor goes on from row 3, as the session lives on between calls of Keys. Row 21 has no
  // task, so title and hints are wiped.
  Keys({kPgDn});
  EXPECT_EQ(Text(1, 9, 62), std::string(62, ' '));
  EXPECT_EQ(Text(24, 1, 80) + Text(25, 1, 80), std::string(160, ' '));
}

TEST_F(KeyLoopTest, CellsGetTheirOwnColoursBackWhenTheCursorLeaves) {
  Start(1);
  // Goes along row 2 to column 4, down to row 3 and up again, back to column 2 and down. The
  // cursor has thus covered and left columns 2 to 4 of row 2 and the cell at row 3, column 4.
  Keys({kRight, kRight, kDown, kUp, kLeft, kLeft, kDown});
  for (int col = 2; col <= 4; ++col) {
    EXPECT_EQ(Fore(2, col), 1) << col;
    EXPECT_EQ(Back(2, col), 3) << col;
  }
  EXPECT_EQ(Fore(3, 4), 1);
}

TEST_F(KeyLoopTest, RunnerGoesRoundTheFrameAndBack) {
  Start(1);
  // Forward: 7 cells left, 21 down, 79 right, 21 up, 9 left to column 71.
  const int forward = 7 + 21 + 79 + 21 + 9;
  std::vector<std::pair<int, int>> path;
  // The runner starts at row 1, column 8. One way is 137 steps, so the loop covers the way there
  // and back, and path[n] is the place after n + 1 steps.
  for (int i = 0; i < 2 * forward; ++i) {
    FrameRunnerStep();
    const FrameRunnerState& f = Session().FrameRunner;
    path.emplace_back(f.row, f.column);
    // Columns 9 to 70 of the top row belong to the title, so the runner turns at 71 and at 8
    // instead of closing the circle.
    EXPECT_FALSE(f.row == 1 && f.column > 8 && f.column < 71) << i;
  }
  EXPECT_EQ(path[0], std::make_pair(1, 7));
  EXPECT_EQ(path[6], std::make_pair(1, 1));
  EXPECT_EQ(path[7 + 20], std::make_pair(22, 1));
  EXPECT_EQ(path[7 + 21 + 78], std::make_pair(22, 80));
  EXPECT_EQ(path[forward - 10], std::make_pair(1, 80));
  EXPECT_EQ(path[forward - 1], std::make_pair(1, 71));
  EXPECT_EQ(path[forward], std::make_pair(1, 72));
  EXPECT_EQ(path[2 * forward - 1], std::make_pair(1, 8));
  FrameRunnerStep();
  EXPECT_EQ(Session().FrameRunner.column, 7);  // forward again
  // The runner has passed over both sides twice by now, and each cell must have its frame colours
  // back.
  for (int r = 1; r <= 22; ++r) {
    for (int c : {1, 80}) {
      EXPECT_EQ(Fore(r, c), 10) << r << "," << c;
      EXPECT_EQ(Back(r, c), 3) << r << "," << c;
    }
  }
  EXPECT_EQ(Text(1, 1, 8), "█▀▀▀▀▀▀▀");
}

TEST_F(KeyLoopTest, RunnerStartsAfterTheIdleWaitAndStopsOnAKey) {
  struct Case {
    int polls;  // wakeups without a key before a key comes
    int column;
  };
  // The first wakeup ends the idle wait (no step yet); each later one is a step.
  for (const Case& c : {Case{1, 8}, Case{4, 5}}) {
    Start(1);
    int polls = 0;
    SetIdlePollHook([&] {
      if (++polls == c.polls) machine_.keyboard.Push({kRight, kCtrlEsc});
    });
    ExerciseKeyLoop();
    SetIdlePollHook({});
    EXPECT_EQ(Session().FrameRunner.column, c.column) << c.polls;
    EXPECT_EQ(Session().IdleCount, 0);
    EXPECT_EQ(Col(), 3);
    scope_.reset();
  }
}

// The waiting blocks until the next due event: nothing wakes it before the
// runner is due, then one wakeup per step; a key ends the wait at the
// moment it comes, whether the runner has started or not.
TEST_F(KeyLoopTest, TheIdleWaitWakesOnlyWhenTheRunnerIsDueAndAKeyIsSeenAtOnce) {
  struct Case {
    const char* what;
    uint64_t key_after_ms;  // the key's time after the loop starts waiting
    std::size_t wakeups;    // wakeups without a key before it
    int column;             // where the runner stands then
  };
  const std::vector<Case> cases = {
      {"a key before the runner is due", 4999, 0, 8},
      {"a key in the runner's first step", kIdleMs + 12, 1, 7},
      {"a key after ten steps", kIdleMs + 10 * kRunnerStepMs + 1, 11, -1},
  };
  for (const Case& c : cases) {
    Start(1);
    pc::HeadlessKeyboard& k = machine_.keyboard;
    k.wakeups.clear();
    const uint64_t start = machine_.clock.now_ms;
    k.PushAt(start + c.key_after_ms, kRight);
    k.PushAt(start + c.key_after_ms, kCtrlEsc);
    uint64_t key_seen_at = 0;
    screen::SetKeyWaitHook([&] { if (!key_seen_at) key_seen_at = machine_.clock.now_ms; });
    ExerciseKeyLoop();
    screen::SetKeyWaitHook({});
    EXPECT_EQ(key_seen_at, start + c.key_after_ms) << c.what;
    ASSERT_EQ(k.wakeups.size(), c.wakeups) << c.what;
    for (std::size_t i = 0; i < k.wakeups.size(); ++i)
      EXPECT_EQ(k.wakeups[i], start + kIdleMs + i * kRunnerStepMs) << c.what << " wakeup " << i;
    if (c.column > 0) {
      EXPECT_EQ(Session().FrameRunner.column, c.column) << c.what;
    }
    // Wherever the key stopped it, the frame has its own colours.
    for (int col = 1; col <= 8; ++col) EXPECT_EQ(Fore(1, col), 10) << c.what << " " << col;
    EXPECT_EQ(Fore(2, 1), 10) << c.what;
    scope_.reset();
  }
}

// On a real terminal the exercise screen's waiting is a key wait like every
// other: SIGTERM, SIGHUP and SIGINT end it with EndRequested, so the
// program closes its files before it ends by the signal.
TEST_F(KeyLoopTest, ASignalWhileTheScreenWaitsEndsItThroughTheProgramsWayOut) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    pc::PtyTerminal term;
    ASSERT_TRUE(term.Fork(
        [&] {
          close(report[0]);
          if (!pc::StartTerminal({.end_in_key_wait = true})) return 2;
          Start(1);
          try {
            ExerciseKeyLoop();
          } catch (const pc::EndRequested& end) {
            const std::string line = "ended " + std::to_string(end.signal) + "\n";
            if (write(report[1], line.data(), line.size()) < 0) return 4;
            pc::EndBySignal(end.signal);
          }
          return 3;
        },
        {.set = {{"KV_SOUND", "off"}}, .unset = {"COLORTERM", "KV_VIDEO_FD"}}));
    close(report[1]);
    // The cursor's cell (0 on 14) is the last thing drawn before the wait.
    ASSERT_TRUE(term.WaitFor([&] { return term.Text(23, 7, 19) == "Перемещение курсора" &&
                                          term.Back(2, 2) != term.Back(2, 3); },
                             10000))
        << term.Row(23);
    term.WaitFor([] { return false; }, 200);
    term.Signal(sig);
    EXPECT_EQ(term.WaitExit(10000), pc::KilledBy(sig));
    char buf[64] = {};
    const ssize_t n = read(report[0], buf, sizeof buf - 1);
    close(report[0]);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0),
              "ended " + std::to_string(sig) + "\n");
  }
}

TEST_F(KeyLoopTest, RunnerOverTheCursorOnTheFrameLeavesFrameColours) {
  Start(1);
  Keys({kDown, kDown, kEnd, kTab, kUp, kUp});  // row 2, column 80
  ASSERT_EQ(std::make_pair(Row(), Col()), std::make_pair(2, 80));
  EXPECT_EQ(Back(2, 80), 6);
  // Puts the runner in the cursor's column, one row below it, so that its steps pass over the
  // cursor's cell. What it leaves behind must be the frame's colours, not the cursor's.
  Session().FrameRunner = FrameRunnerState{3, 80, 4, 0};
  FrameRunnerStep();
  FrameRunnerStep();
  EXPECT_EQ(Fore(2, 80), 10);
  EXPECT_EQ(Back(2, 80), 3);
}

}  // namespace
}  // namespace exercise::test
