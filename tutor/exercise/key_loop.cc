/*
 * Runs the exercise screen: show the cursor, wait for a key, act on it, until the leaving flag is
 * set. Key handling changes CursorRow and CursorColumn, and the next RedrawCursor compares them
 * with HighlightRow and HighlightColumn to see what to repaint. While no key comes, the waiting
 * moves a lit cell along the frame. SetUpExerciseScreen has to run before the loop, as it sets the
 * positions and saved colours that the first redraw uses.
 */
#include "tutor/exercise/key_loop.h"

#include "pc/keys.h"
#include "pc/machine.h"
#include "tutor/data/program_state.h"
#include "tutor/exercise/check.h"
#include "tutor/exercise/edit.h"
#include "tutor/exercise/session.h"
#include "tutor/screen/screen.h"

namespace exercise {
namespace {

// Empty until a hook is set, so WaitForKey tests it before calling.
std::function<void()>& IdleHook() {
  static std::function<void()> hook;
  return hook;
}

void PaintCell(int row, int col, int fore, int back) {
  screen::SETCOLOR(fore, back);
  screen::PAINT(row, col, 1, 1);
}

// Length of the line without its trailing blanks.
int LineLength(const TaskSlot& slot) {
  std::size_t end = slot.SlotText.find_last_not_of(' ');
  return end == std::string::npos ? 0 : static_cast<int>(end) + 1;
}

// Skips the rest of the word and then one blank. In "ab cd" from column 2 it stops at the blank in
// column 4 and ends on "c" in column 5.
void Tab(ExerciseSession& s) {
  const TaskSlot& slot = s.CursorSlot();
  const int len = LineLength(slot);
  while (s.CursorColumn - 1 <= len && slot.TextAt(s.CursorColumn - 1) != ' ') ++s.CursorColumn;
  if (s.CursorColumn - 1 <= len) ++s.CursorColumn;
}

// IdleCount counts the wakeups without a key: the first one after kIdleMs
// starts the runner, which then steps once per wakeup.
void WaitForKey(ExerciseSession& s) {
  while (screen::KEYBOARD() == 0) {
    // IdleCount goes back to 0 after a key, so the long quiet wait comes before the runner moves
    // again.
    const bool key = s.IdleCount == 0 ? pc::M().keyboard->Await(kIdleMs) : FrameRunnerStep();
    if (key) return;
    ++s.IdleCount;
    if (IdleHook()) IdleHook()();
  }
}

void HandleKey(ExerciseSession& s, int key) {
  using namespace pc::key;
  switch (key) {
    case kCtrlEsc: LeaveExercise(); break;
    // The cursor stays within rows 2 to 21 and columns 2 to 79, the latter being the 78 text
    // positions.
    case kUp: if (s.CursorRow > 2) --s.CursorRow; break;
    case kDown: if (s.CursorRow < 21) ++s.CursorRow; break;
    case kLeft: if (s.CursorColumn > 2) --s.CursorColumn; break;
    case kRight: if (s.CursorColumn < 79) ++s.CursorColumn; break;
    case kEsc: CheckTasks(); break;
    case kHome: s.CursorColumn = 2; break;
    // Position p is in column p + 1, so this is the last non-blank character. A blank line gives
    // column 1, which the next line raises to 2.
    case kEnd: s.CursorColumn = static_cast<uint8_t>(LineLength(s.CursorSlot()) + 1);
      if (s.CursorColumn < 2) s.CursorColumn = 2;
      break;
    case kPgUp: s.CursorRow = 2; break;
    case kPgDn: s.CursorRow = 21; break;
    case kTab: Tab(s); break;
    case kF1:
      // The row test comes first, since the cursor may stand below the last task.
      if (s.CursorRow - 1 <= s.TaskCount && !s.CursorSlot().Done()) ShowRulePages();
      break;
    default: EditKey(key); break;
  }
}

}  // namespace

void SetIdlePollHook(std::function<void()> hook) { IdleHook() = std::move(hook); }

void SetUpExerciseScreen() {
  ExerciseSession& s = Session();
  screen::SETCURSOR();
  s.FrameRunner = FrameRunnerState{};
  s.CursorColumn = 2;
  s.CursorRow = 2;
  s.HighlightColumn = 2;
  // Deliberately not the cursor's row: the difference makes the first RedrawCursor show the title,
  // the hints and the highlight.
  s.HighlightRow = 3;
  screen::SETCOLOR(1, 3);
  s.IdleCount = 0;
  for (int t = 1; t <= s.TaskCount; ++t)
    screen::SHOW(t + 1, 2, s.TaskSlots[static_cast<std::size_t>(t)].SlotText);
  // Read after the rows are shown, because the first RedrawCursor paints these colours back into
  // row 3, column 2.
  s.CursorCellBack = static_cast<uint8_t>(screen::CELLBACK(3, 2));
  s.CursorCellFore = static_cast<uint8_t>(screen::CELLFORE(3, 2));
}

void RedrawCursor() {
  ExerciseSession& s = Session();
  // Has to come before HighlightRow is updated below, or a change of row would go unnoticed.
  if (s.CursorRow != s.HighlightRow) {
    const TaskSlot& slot = s.CursorSlot();
    screen::SETCOLOR(14, 3);
    screen::SHOW(1, 9, screen::Center(slot.SlotTitle, 62));
    screen::SETCOLOR(14, 1);
    screen::SHOW(24, 1, screen::Center(slot.SlotHints[1], 80));
    screen::SHOW(25, 1, screen::Center(slot.SlotHints[2], 80));
  }
  if (s.CursorColumn != s.HighlightColumn || s.CursorRow != s.HighlightRow) {
    PaintCell(s.HighlightRow, s.HighlightColumn, s.CursorCellFore, s.CursorCellBack);
    s.HighlightColumn = s.CursorColumn;
    s.HighlightRow = s.CursorRow;
    // Saved before the highlight is painted; afterwards the cell would only give the highlight's
    // own colours.
    s.CursorCellBack = static_cast<uint8_t>(screen::CELLBACK(s.HighlightRow, s.HighlightColumn));
    s.CursorCellFore = static_cast<uint8_t>(screen::CELLFORE(s.HighlightRow, s.HighlightColumn));
    PaintCell(s.HighlightRow, s.HighlightColumn, 0, 14);
  }
}

// The path has five legs: left along row 1 to column 1, down to row 22, right to column 80, up to
// row 1, and left to column 71. There it turns and runs the same way back to column 8. The turning
// points keep it off the title, which RedrawCursor shows in columns 9 to 70.
bool FrameRunnerStep() {
  FrameRunnerState& f = Session().FrameRunner;
  PaintCell(f.row, f.column, 2, 3);
  const bool key = pc::M().keyboard->Await(kRunnerStepMs);
  // Has to precede the move, while row and column still name the lit cell.
  PaintCell(f.row, f.column, 10, 3);
  const bool back = f.direction == 1;
  switch (f.leg) {
    case 1:
      if (!back) {
        if (--f.column == 1) f.leg = 2;
      } else if (++f.column == 8) {
        f.direction = 0;
      }
      break;
    case 2:
      if (!back) {
        if (++f.row == 22) f.leg = 3;
      } else if (--f.row == 1) {
        f.leg = 1;
      }
      break;
    case 3:
      if (!back) {
        if (++f.column == 80) f.leg = 4;
      } else if (--f.column == 1) {
        f.leg = 2;
      }
      break;
    case 4:
      if (!back) {
        if (--f.row == 1) f.leg = 5;
      } else if (++f.row == 22) {
        f.leg = 3;
      }
      break;
    default:
      if (!back) {
        if (--f.column == 71) f.direction = 1;
      } else if (++f.column == 80) {
        f.leg = 4;
      }
      break;
  }
  return key;
}

// Only sets a flag, so the key being handled is finished before the loop ends.
void LeaveExercise() {
  data::State().BrowseAction = data::ActionNone;
  screen::SETCOLOR();
  Session().leaving = true;
}

void ExerciseKeyLoop() {
  ExerciseSession& s = Session();
  // Clears the flag left by an earlier exercise, which would end this one before its first key.
  s.leaving = false;
  while (!s.leaving) {
    RedrawCursor();
    WaitForKey(s);
    screen::ASK();
    s.IdleCount = 0;
    HandleKey(s, screen::KEYCODE());
  }
}

}  // namespace exercise
