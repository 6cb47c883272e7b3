// The list field's editor: a bar over the elements of a repeat group.
#include "pc/keys.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen::detail {

bool EditList(OpenWindow& w, int n, bool* alerted) {
  using namespace pc::key;
  const FieldItem& f = w.def->fields[static_cast<std::size_t>(n - 1)];
  const GroupItem& g = w.def->groups[static_cast<std::size_t>(f.group)];
  const int count = g.Elements();
  const int current = CurrentColour();
  const uint8_t bar = current >= 0 ? ExchangedBar(current) : f.editing;
  auto row_of = [&](int k) { return ScreenRow(w, f.row) + g.RowOffset(k); };
  auto col_of = [&](int k) { return ScreenCol(w, f.col) + g.ColOffset(k); };
  // An empty element never carries the bar: one beyond the entries, or,
  // where the list does not count its entries, one whose bar area is blank.
  const int entries = f.entries ? f.entries() : -1;
  auto empty = [&](int k) {
    if (entries >= 0) return k > entries;
    for (int c = 0; c < f.width; ++c)
      if (CharAt(row_of(k), col_of(k) + c) != ' ') return false;
    return true;
  };
  auto next_full = [&](int from, int step) {
    for (int k = from + step; k >= 1 && k <= count; k += step)
      if (!empty(k)) return k;
    return 0;
  };

  int cur = ListElement(*w.def, f);
  auto complete = [&](int k) {
    g.index.Set(k);
    w.choice = *alerted ? 0 : k;
    return true;
  };
  // Ending backward, or with no element to put the bar on, picks nothing.
  auto backward = [&] {
    w.choice = 0;
    return false;
  };
  if (empty(cur)) cur = next_full(0, 1);
  if (cur == 0) {
    complete(ListElement(*w.def, f));
    w.choice = 0;
    return true;
  }
  if (w.completing) {
    NoteArea(row_of(cur), col_of(cur), f.width);
    return complete(cur);
  }

  // The colours under the bar, put back when it moves on and when the field
  // ends, so that the lines keep their own colours for SCROLL.
  std::vector<uint8_t> under;
  auto lift = [&](int k) {
    for (int c = 0; c < static_cast<int>(under.size()); ++c) PutAttr(row_of(k), col_of(k) + c, under[static_cast<std::size_t>(c)]);
    under.clear();
  };
  auto lay = [&](int k) {
    for (int c = 0; c < f.width; ++c) {
      under.push_back(AttrAt(row_of(k), col_of(k) + c));
      PutAttr(row_of(k), col_of(k) + c, bar);
    }
    NoteArea(row_of(k), col_of(k), f.width);
  };

  for (;;) {
    lay(cur);
    int key = WaitKey();
    lift(cur);
    if (IsAlert(key)) {
      *alerted = true;
      key = kEnter;
    }
    int next = 0;
    switch (key) {
      case kDown:
      case kTab:
      case kRight:
        next = next_full(cur, 1);
        if (next == 0) {
          NoteArea(row_of(count), col_of(count), f.width);
          return complete(count);
        }
        break;
      case kUp:
        next = next_full(cur, -1);
        if (next == 0) return complete(1);
        break;
      case kShiftTab:
      case kLeft:
        next = next_full(cur, -1);
        if (next == 0) return backward();
        break;
      case kHome:
        next = next_full(0, 1);
        break;
      case kEnd:
        next = next_full(count + 1, -1);
        break;
      case kEsc:
        return backward();
      case kEnter:
      case kPgUp:
      case kPgDn:
      case kCtrlPgUp:
      case kCtrlPgDn:
      case kIns:
      case kDel:
      case kBackspace:
        return complete(cur);
      default:
        if (key >= 1 && key <= 255) return complete(cur);
        WarningBeep();
        continue;
    }
    cur = next;
  }
}

}  // namespace screen::detail
