// The two kinds without a template: colouring by category and word order.
#include <string>
#include <utility>

#include "pc/keys.h"
#include "tutor/exercise/edit.h"
#include "tutor/exercise/session.h"
#include "tutor/screen/screen.h"

namespace exercise {

// Acts on the cell under the cursor and then steps right, so repeated keys colour a run of
// letters. The colours go into the session's cursor-cell fields; nothing is drawn here.
void KindMarking(int key) {
  ExerciseSession& s = Session();
  const TaskSlot& slot = s.CursorSlot();
  if (slot.TextAt(s.CursorColumn - 1) == ' ') return screen::BEEP();
  if (key == pc::key::kDel) {
    s.CursorCellFore = 1;
    s.CursorCellBack = 3;
    ++s.CursorColumn;
  } else if (key >= pc::key::F(2) && key <= pc::key::F(10)) {
    // F2 gives category 1 and F10 category 9. An unused category is ignored with neither a beep
    // nor a step.
    const auto m = static_cast<std::size_t>(key - pc::key::F(1));
    if (slot.SlotMarkBack[m] == data::kUnusedCategory) return;
    s.CursorCellBack = slot.SlotMarkBack[m];
    s.CursorCellFore = slot.SlotMarkFore[m];
    ++s.CursorColumn;
  } else {
    return screen::BEEP();
  }
  // Marking position 78 (column 79) would leave the cursor on the frame, so it wraps to column 2.
  if (s.CursorColumn == 80) s.CursorColumn = 2;
}

void KindWordOrder(int key) {
  ExerciseSession& s = Session();
  TaskSlot& slot = s.CursorSlot();
  std::string under(1, ' ');
  screen::READSCREEN(s.CursorRow, s.CursorColumn, screen::Var(under.data(), 1),
                     screen::Picture::Text(1));
  if (under[0] == ' ') return;
  const int p = s.CursorColumn - 1;
  const int count = slot.WordCount();
  int w = 0;
  for (int i = 1; i <= count && w == 0; ++i) {
    const auto e = static_cast<std::size_t>(i);
    if (slot.SlotWordStart[e] <= p && p <= slot.SlotWordStart[e] + slot.SlotWordLen[e]) w = i;
  }
  if (w == 0) return;
  int a, b;
  if (key == pc::key::kCtrlLeft) {
    a = w - 1;
    b = w;
  } else if (key == pc::key::kCtrlRight) {
    a = w;
    b = w + 1;
  } else {
    return screen::BEEP();
  }
  // The first word has no left neighbour and the last no right one.
  if (a == 0 || b > count) return;
  const auto ea = static_cast<std::size_t>(a), eb = static_cast<std::size_t>(b);
  auto& start = slot.SlotWordStart;
  auto& len = slot.SlotWordLen;
  // The pair keeps its outer edges and its gap. With starts 1 and 5 and lengths 3 and 4 the gap is
  // 1: the right word moves to 1, the left one to 1 + 4 + 1 = 6.
  const int gap = start[eb] - start[ea] - len[ea];
  start[eb] = start[ea];
  start[ea] = static_cast<uint8_t>(start[eb] + len[eb] + gap);
  // Swapping all three arrays keeps the entries in left-to-right order, which finding a neighbour
  // by index relies on.
  std::swap(start[ea], start[eb]);
  std::swap(len[ea], len[eb]);
  std::swap(slot.SlotWordSource[ea], slot.SlotWordSource[eb]);

  screen::SETCOLOR(1, 3);
  screen::SHOW(s.CursorRow, 2, std::string(data::kLineWidth, ' '));
  // SlotText itself is never reordered; SlotWordSource still points at each word's original place
  // in it.
  for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i)
    screen::SHOW(s.CursorRow, start[i] + 1,
                 slot.SlotText.substr(static_cast<std::size_t>(slot.SlotWordSource[i] - 1), len[i]));
  screen::SETCOLOR(0, 14);
  screen::PAINT(s.CursorRow, s.CursorColumn, 1, 1);
}

}  // namespace exercise
