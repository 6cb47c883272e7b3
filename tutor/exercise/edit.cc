/*
 * Applies an editing key to the task row under the cursor, in the way its task kind asks. Typed
 * letters go to the screen only and the slot keeps the task's own text, whereas spacing edits
 * change SlotText and SlotTemplate together and show the row again. CursorCellFore and
 * CursorCellBack hold the colours the cell gets back when the cursor moves away, so an edit that
 * recolours a cell sets them too.
 */
#include "tutor/exercise/edit.h"

#include <string>

#include "pc/keys.h"
#include "tutor/data/task_rules.h"
#include "tutor/exercise/session.h"
#include "tutor/screen/screen.h"

namespace exercise {
namespace {

void Beep() { screen::BEEP(); }

void PaintCursorCell(const ExerciseSession& s) {
  screen::SETCOLOR(0, 14);
  screen::PAINT(s.CursorRow, s.CursorColumn, 1, 1);
}

// The whole line again in 1 on 3, then the cursor's cell.
void ShowRow(const ExerciseSession& s, const std::string& text) {
  screen::SETCOLOR(1, 3);
  screen::SHOW(s.CursorRow, 2, text);
  PaintCursorCell(s);
}

}  // namespace

void EditKey(int key) {
  TaskSlot& slot = Session().CursorSlot();
  if (slot.Done()) return;
  switch (slot.SlotKind) {
    case data::KindLetters: KindLetters(key); break;
    case data::KindMarking: KindMarking(key); break;
    case data::KindSpacing: KindSpacing(key); break;
    case data::KindWordOrder: KindWordOrder(key); break;
    default: break;
  }
}

void TypeCharacter(int key) {
  ExerciseSession& s = Session();
  s.CursorCellBack = 3;
  s.CursorCellFore = 11;
  // Only the low byte is the character: key 256 + '5' leaves a "5".
  screen::SHOW(s.CursorRow, s.CursorColumn, std::string(1, static_cast<char>(key & 0xFF)));
  ++s.CursorColumn;
}

void KindLetters(int key) {
  ExerciseSession& s = Session();
  const TaskSlot& slot = s.CursorSlot();
  const int p = s.CursorColumn - 1;
  const char t = slot.TemplateAt(p);
  if (t == ' ' || t == data::CaseMark) return Beep();
  // Tested before the template, because a template such as "X" accepts Del as a character of its
  // own.
  if (key == pc::key::kDel) {
    s.CursorCellFore = 1;
    s.CursorCellBack = 3;
    // Typing never changes SlotText, so the task's original character is still there to put back.
    screen::SHOW(s.CursorRow, s.CursorColumn, std::string(1, slot.TextAt(p)));
    PaintCursorCell(s);
    return;
  }
  if (!data::TemplateAccepts(t, key)) return Beep();
  TypeCharacter(key);
  // Column 79 holds position 78, the last one; past it the cursor wraps to the start of the same
  // row.
  if (s.CursorColumn == 80) s.CursorColumn = 2;
}

void KindSpacing(int key) {
  ExerciseSession& s = Session();
  TaskSlot& slot = s.CursorSlot();
  const int p = s.CursorColumn - 1;
  if (slot.TemplateAt(p) == ' ') return Beep();
  std::string& text = slot.SlotText;
  std::string& tmpl = slot.SlotTemplate;
  const auto at = static_cast<std::size_t>(p - 1);  // p is 1..78 here
  if (key == pc::key::kDel) {
    if (text[at] != ' ') return Beep();
    // Positions 1..p of the template stay: the mark at p stays at p.
    if (p < data::kLineWidth) tmpl.erase(at + 1, 1).push_back(' ');
    else tmpl[at] = ' ';
    // Undoes an inserted blank. At p = 3 the text "ab cd" becomes "abcd" and the template "123 4"
    // becomes "1234"; the blank added at the end keeps the length.
    text.erase(at, 1).push_back(' ');
    return ShowRow(s, text);
  }
  if (key == ' ') {
    if (text[at] == ' ') return Beep();
    if (p < data::kLineWidth) {
      // The template opens one place later than the text, so the mark under the cursor stays put.
      // At p = 3 the text "abcd" becomes "ab cd" and the template "1234" becomes "123 4". The last
      // character of both drops off.
      tmpl.insert(at + 1, 1, ' ');
      tmpl.pop_back();
    }
    text.insert(at, 1, ' ');
    text.pop_back();
    return ShowRow(s, text);
  }
  Beep();
}

}  // namespace exercise
