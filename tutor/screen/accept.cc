// ACCEPT and the statements on the open window's fields.
#include "pc/keys.h"
#include "pc/video.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen {

using namespace detail;

namespace detail {

// Draws the prompt and waits for one key; true sends ACCEPT forward, false sends it back. A colour
// set by CurrentColour() is used exchanged, otherwise the field's normal one.
bool EditConfirm(OpenWindow& w, int n, bool* alerted) {
  const FieldItem& f = w.def->fields[static_cast<std::size_t>(n - 1)];
  int row = ScreenRow(w, f.row), col = ScreenCol(w, f.col);
  uint8_t attr = CurrentColour() >= 0 ? Exchanged(CurrentColour()) : f.normal;
  Write(row, col, f.prompt, attr);
  NoteArea(row, col, f.width);
  // While the window is completing, the prompt is shown but no key is awaited.
  if (w.completing) return true;
  int key = WaitKey();
  // An alert key counts as forward, so ACCEPT returns to its caller with choice 0 instead of
  // stepping back.
  if (IsAlert(key)) {
    *alerted = true;
    return true;
  }
  return key != pc::key::kEsc && key != pc::key::kUp;
}

}  // namespace detail

namespace {

bool Edit(OpenWindow& w, int n, bool* alerted) {
  switch (w.def->fields[static_cast<std::size_t>(n - 1)].kind) {
    // A stop field takes no input and ends ACCEPT at once, with FIELD() naming it.
    case FieldKind::kStop: return true;
    case FieldKind::kEntry: return EditEntry(w, n, alerted);
    case FieldKind::kMenu: return EditMenu(w, n, alerted);
    case FieldKind::kList: return EditList(w, n, alerted);
    case FieldKind::kConfirm: return EditConfirm(w, n, alerted);
  }
  return true;
}

// Fields lying strictly between where this ACCEPT begins and the field after
// the one at which the last ended lose their edited mark; those two keep it.
void ClearSkippedMarks(OpenWindow& w, int start) {
  const int after = w.field + 1;
  // If the last ACCEPT ended at field 2 and this one begins at 6, the bounds are 3 and 6, and only
  // 4 and 5 lose their marks. The order is the same when going backwards.
  const int low = start < after ? start : after, high = start < after ? after : start;
  for (int n = low + 1; n < high && n <= static_cast<int>(w.edited.size()); ++n)
    w.edited[static_cast<std::size_t>(n - 1)] = false;
}

}  // namespace

// Handles fields until one is left forward, then returns with that field in w.field and the next
// in w.selected. Steps back stay inside the loop, so the caller sees only the field finally left
// forward.
void ACCEPT() {
  OpenWindow& w = TopOrFail("ACCEPT");
  const int count = static_cast<int>(w.def->fields.size());
  if (count == 0) throw FatalError("ACCEPT on a window without fields");
  int cur = w.selected < 1 ? 1 : w.selected > count ? count : w.selected;
  ClearSkippedMarks(w, cur);
  for (;;) {
    const FieldItem& f = w.def->fields[static_cast<std::size_t>(cur - 1)];
    bool alerted = false;
    bool forward = Edit(w, cur, &alerted);
    // Marked before the direction is tested, so a field left backwards counts as edited too. Stop
    // fields are never marked, and the search back therefore passes over them.
    if (f.kind != FieldKind::kStop) w.edited[static_cast<std::size_t>(cur - 1)] = true;
    if (forward) {
      if (alerted) w.choice = 0;
      w.field = cur;
      // On the last field the selection stays there, so it never exceeds count.
      w.selected = cur == count ? cur : cur + 1;
      // Completing lasts over several ACCEPT calls and ends once the last field is passed.
      if (w.completing && cur == count) w.completing = false;
      return;
    }
    int from = cur;
    // A field's own esc_to target takes precedence over the search for an edited field.
    if (f.esc_to != 0) {
      cur = ResolveField(w, f.esc_to, from);
      continue;
    }
    cur = 0;
    for (int n = from - 1; n >= 1; --n) {
      if (w.edited[static_cast<std::size_t>(n - 1)]) {
        cur = n;
        break;
      }
    }
    // No earlier field is edited: go to field 1, with a beep only if the user was already there.
    if (cur == 0) {
      if (from == 1) WarningBeep();
      cur = 1;
    }
  }
}

void SELECT(int field) {
  OpenWindow& w = TopOrFail("SELECT");
  int n = ResolveField(w, field, w.field);
  w.selected = n;
  // Selecting the field where the last ACCEPT ended also cancels completing.
  if (n == w.field) w.completing = false;
}

void SELECT() {
  OpenWindow& w = TopOrFail("SELECT");
  w.completing = true;
  S().keycode = 0;
}

int FIELD() { return Top() ? Top()->field : 0; }
int NEXTFIELD() { return Top() ? Top()->selected : 0; }
int CHOICE() { return Top() ? Top()->choice : 0; }

namespace {

// Both ends are resolved against w.field; a first field after the last one runs nothing.
template <typename Fn>
void ForFields(int first, int last, const char* what, Fn fn) {
  OpenWindow& w = TopOrFail(what);
  int a = ResolveField(w, first, w.field), b = ResolveField(w, last, w.field);
  for (int n = a; n <= b; ++n) fn(w, w.def->fields[static_cast<std::size_t>(n - 1)]);
}

// Only entry fields are copied to their variables; other kinds are left alone.
void UpdateOne(OpenWindow& w, const FieldItem& f) {
  if (f.kind == FieldKind::kEntry) f.var.Assign(EntryText(w, f));
}

void DisplayOne(OpenWindow& w, const FieldItem& f) { ShowField(w, f); }

const FieldItem& FieldOf(int field, const char* what) {
  OpenWindow& w = TopOrFail(what);
  return w.def->fields[static_cast<std::size_t>(ResolveField(w, field, w.field) - 1)];
}

}  // namespace

void CompleteAllFields() {
  UPDATE();
  // SELECT(field) can clear completing, so the SELECT() that sets it has to come last.
  SELECT(kCurrentField);
  SELECT();
}

// Without an open window or fields this does nothing, while the forms with field numbers go
// through TopOrFail.
void UPDATE() {
  if (OpenWindow* w = Top())
    if (!w->def->fields.empty()) UPDATE(1, static_cast<int>(w->def->fields.size()));
}
void UPDATE(int field) { UPDATE(field, field); }
void UPDATE(int first, int last) { ForFields(first, last, "UPDATE", UpdateOne); }

void DISPLAY() {
  if (OpenWindow* w = Top())
    if (!w->def->fields.empty()) DISPLAY(1, static_cast<int>(w->def->fields.size()));
}
void DISPLAY(int field) { DISPLAY(field, field); }
void DISPLAY(int first, int last) { ForFields(first, last, "DISPLAY", DisplayOne); }

// The video state counts the cursor from 0, the screen layer from 1.
int ROW() { return pc::Video::Get().State().cursor_row + 1; }
int COL() { return pc::Video::Get().State().cursor_col + 1; }

int ROW(int field) {
  const FieldItem& f = FieldOf(field, "ROW");
  OpenWindow& w = *Top();
  int row = ScreenRow(w, f.row);
  // A list field stands at its group's origin, so the offset of its element is added.
  if (f.kind == FieldKind::kList)
    row += w.def->groups[static_cast<std::size_t>(f.group)].RowOffset(ListElement(*w.def, f));
  return ClampRow(row);
}

int COL(int field) {
  const FieldItem& f = FieldOf(field, "COL");
  OpenWindow& w = *Top();
  int col = ScreenCol(w, f.col);
  if (f.kind == FieldKind::kList)
    col += w.def->groups[static_cast<std::size_t>(f.group)].ColOffset(ListElement(*w.def, f));
  return ClampCol(col);
}

int ROWS() { return Top() ? Top()->rows : 25; }
int COLS() { return Top() ? Top()->cols : 80; }
int ROWS(int field) {
  // Called only for its check of window and field; the height is 1 for every kind.
  FieldOf(field, "ROWS");
  return 1;
}
int COLS(int field) { return FieldOf(field, "COLS").width; }

}  // namespace screen
