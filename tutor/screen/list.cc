// The list field's editor: a bar over the elements of a repeat group.
#include <vector>

#include "pc/keys.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen::detail {

namespace {

// One run of a list field: the group's elements and the bar on one of them.
class ListEditor {
 public:
  ListEditor(OpenWindow& w, int n, bool* alerted)
      : w_(w),
        f_(w.def->fields[static_cast<std::size_t>(n - 1)]),
        g_(w.def->groups[static_cast<std::size_t>(f_.group)]),
        count_(g_.Elements()),
        entries_(f_.entries ? f_.entries() : -1),
        alerted_(alerted) {
    const int current = CurrentColour();
    bar_ = current >= 0 ? ExchangedBar(current) : f_.editing;
  }

  bool Run();

 private:
  int RowOf(int k) const { return ScreenRow(w_, f_.row) + g_.RowOffset(k); }
  int ColOf(int k) const { return ScreenCol(w_, f_.col) + g_.ColOffset(k); }
  bool Empty(int k) const;
  int NextFull(int from, int step) const;
  bool Complete(int k);
  bool Backward();
  // The bar onto element k, keeping the colours it covers; and off again.
  void Lay(int k);
  void Lift(int k);
  // What a key does: 0 when it ends the field (`result` is the editor's
  // answer), -1 when it is refused, else the element the bar moves to.
  int Step(int key, bool& result);

  OpenWindow& w_;
  const FieldItem& f_;
  const GroupItem& g_;
  const int count_;
  const int entries_;  // -1: the list does not count its entries
  bool* alerted_;
  uint8_t bar_;
  int cur_ = 0;
  std::vector<uint8_t> under_;  // the colours under the bar
};

// An empty element never carries the bar: one beyond the entries, or,
// where the list does not count its entries, one whose bar area is blank.
bool ListEditor::Empty(int k) const {
  if (entries_ >= 0) return k > entries_;
  for (int c = 0; c < f_.width; ++c)
    if (CharAt(RowOf(k), ColOf(k) + c) != ' ') return false;
  return true;
}

// The first element past `from` in direction `step` that is not empty, 0
// for none.
int ListEditor::NextFull(int from, int step) const {
  for (int k = from + step; k >= 1 && k <= count_; k += step)
    if (!Empty(k)) return k;
  return 0;
}

bool ListEditor::Complete(int k) {
  g_.index.Set(k);
  w_.choice = *alerted_ ? 0 : k;
  return true;
}

// Ending backward, or with no element to put the bar on, picks nothing.
bool ListEditor::Backward() {
  w_.choice = 0;
  return false;
}

// The colours under the bar are put back when it moves on and when the
// field ends, so that the lines keep their own colours for SCROLL.
void ListEditor::Lay(int k) {
  for (int c = 0; c < f_.width; ++c) {
    under_.push_back(AttrAt(RowOf(k), ColOf(k) + c));
    PutAttr(RowOf(k), ColOf(k) + c, bar_);
  }
  NoteArea(RowOf(k), ColOf(k), f_.width);
}

void ListEditor::Lift(int k) {
  for (int c = 0; c < static_cast<int>(under_.size()); ++c)
    PutAttr(RowOf(k), ColOf(k) + c, under_[static_cast<std::size_t>(c)]);
  under_.clear();
}

int ListEditor::Step(int key, bool& result) {
  using namespace pc::key;
  int next = 0;
  switch (key) {
    case kDown:
    case kTab:
    case kRight:
      next = NextFull(cur_, 1);
      if (next == 0) {
        NoteArea(RowOf(count_), ColOf(count_), f_.width);
        result = Complete(count_);
      }
      return next;
    case kUp:
      next = NextFull(cur_, -1);
      if (next == 0) result = Complete(1);
      return next;
    case kShiftTab:
    case kLeft:
      next = NextFull(cur_, -1);
      if (next == 0) result = Backward();
      return next;
    case kHome:
      return NextFull(0, 1);
    case kEnd:
      return NextFull(count_ + 1, -1);
    case kEsc:
      result = Backward();
      return 0;
    case kEnter:
    case kPgUp:
    case kPgDn:
    case kCtrlPgUp:
    case kCtrlPgDn:
    case kIns:
    case kDel:
    case kBackspace:
      result = Complete(cur_);
      return 0;
    default:
      if (key >= 1 && key <= 255) {
        result = Complete(cur_);
        return 0;
      }
      return -1;
  }
}

bool ListEditor::Run() {
  cur_ = ListElement(*w_.def, f_);
  if (Empty(cur_)) cur_ = NextFull(0, 1);
  if (cur_ == 0) {
    Complete(ListElement(*w_.def, f_));
    w_.choice = 0;
    return true;
  }
  if (w_.completing) {
    NoteArea(RowOf(cur_), ColOf(cur_), f_.width);
    return Complete(cur_);
  }
  for (;;) {
    Lay(cur_);
    int key = WaitKey();
    Lift(cur_);
    if (IsAlert(key)) {
      *alerted_ = true;
      key = pc::key::kEnter;
    }
    bool result = false;
    const int next = Step(key, result);
    if (next == 0) return result;
    if (next < 0) {
      WarningBeep();
      continue;
    }
    cur_ = next;
  }
}

}  // namespace

bool EditList(OpenWindow& w, int n, bool* alerted) { return ListEditor(w, n, alerted).Run(); }

}  // namespace screen::detail
