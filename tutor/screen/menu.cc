// The menu field's editor.
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen::detail {

namespace {

// Upper case in code page 866: Latin a-z, Cyrillic а-я and ё.
int Upper(int c) {
  // Small Cyrillic letters lie in two blocks, each with its own distance to the capitals: 0xA0
  // becomes 0x80, and 0xE0 becomes 0x90.
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xA0 && c <= 0xAF) return c - 0x20;
  if (c >= 0xE0 && c <= 0xEF) return c - 0x50;
  if (c == 0xF1) return 0xF0;
  return c;
}

// A blank text gives -1, which equals no key code, so such an item is never reached by letter.
int FirstLetter(const std::string& text) {
  for (char ch : text)
    if (ch != ' ') return Upper(static_cast<uint8_t>(ch));
  return -1;
}

enum class Dir { kUp, kDown, kLeft, kRight };

// One run of a menu field: its items on the screen and the one lit.
class MenuEditor {
 public:
  MenuEditor(OpenWindow& w, int n)
      : w_(w),
        f_(w.def->fields[static_cast<std::size_t>(n - 1)]),
        items_(f_.items),
        count_(static_cast<int>(items_.size())),
        current_(CurrentColour()) {}

  bool Run(bool* alerted);

 private:
  const MenuItemDef& Item(int i) const { return items_[static_cast<std::size_t>(i)]; }
  int RowOf(int i) const { return ScreenRow(w_, Item(i).row); }
  int ColOf(int i) const { return ScreenCol(w_, Item(i).col); }
  bool Usable(int i) const;
  void Draw(int i, bool lit) const;
  int FirstUsable() const;
  int LastUsable() const;
  int StartItem() const;
  int Nearest(Dir d) const;
  int NextAfterTab() const;
  int NextByLetter(int key) const;
  // The item a key moves to, -1 for none; `backward` when Up found none.
  int ItemForKey(int key, bool& backward) const;
  int Pick(int i);
  bool Finish(bool forward);

  OpenWindow& w_;
  const FieldItem& f_;
  const std::vector<MenuItemDef>& items_;
  const int count_;
  const int current_;  // the current colour, -1 when none is set
  int cur_ = -1;
};

// Items whose area on the screen is blank are passed over.
bool MenuEditor::Usable(int i) const {
  for (int c = 0; c < Item(i).width; ++c)
    if (CharAt(RowOf(i), ColOf(i) + c) != ' ') return true;
  return false;
}

void MenuEditor::Draw(int i, bool lit) const {
  const MenuItemDef& it = Item(i);
  const uint8_t attr = current_ >= 0 ? (lit ? Exchanged(current_) : static_cast<uint8_t>(current_))
                                     : (lit ? it.selected : it.normal);
  DrawMenuItem(w_, it, attr);
}

int MenuEditor::FirstUsable() const {
  for (int i = 0; i < count_; ++i)
    if (Usable(i)) return i;
  return -1;
}

int MenuEditor::LastUsable() const {
  for (int i = count_ - 1; i >= 0; --i)
    if (Usable(i)) return i;
  return -1;
}

// The usable item that the variable names, else the first usable one.
int MenuEditor::StartItem() const {
  const std::string value =
      f_.var.text ? std::string(f_.var.text, static_cast<std::size_t>(f_.var.width)) : std::string();
  const Picture pic = Picture::Text(static_cast<int>(value.size()));
  for (int i = 0; i < count_; ++i)
    if (pic.Format(Item(i).text) == value && Usable(i)) return i;
  return FirstUsable();
}

// The nearest usable item in direction d: the nearest row, then the nearest
// column (for Left and Right the other way round).
int MenuEditor::Nearest(Dir d) const {
  int best = -1;
  long best_score = 0;
  for (int i = 0; i < count_; ++i) {
    if (i == cur_ || !Usable(i)) continue;
    const int dr = RowOf(i) - RowOf(cur_), dc = ColOf(i) - ColOf(cur_);
    long main = 0, side = 0;
    switch (d) {
      case Dir::kUp: main = -dr; side = std::abs(dc); break;
      case Dir::kDown: main = dr; side = std::abs(dc); break;
      case Dir::kLeft: main = -dc; side = std::abs(dr); break;
      case Dir::kRight: main = dc; side = std::abs(dr); break;
    }
    if (main <= 0) continue;
    const long score = main * 1000 + side;
    if (best < 0 || score < best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

// The next usable item by number, wrapping.
int MenuEditor::NextAfterTab() const {
  for (int k = 1; k < count_; ++k)
    if (Usable((cur_ + k) % count_)) return (cur_ + k) % count_;
  return -1;
}

// The next usable item, wrapping, whose first non-blank character is the
// key's in upper case.
int MenuEditor::NextByLetter(int key) const {
  if (key < 1 || key > 255) return -1;
  for (int k = 1; k <= count_; ++k) {
    const int i = (cur_ + k) % count_;
    if (Usable(i) && FirstLetter(Item(i).text) == Upper(key)) return i;
  }
  return -1;
}

int MenuEditor::ItemForKey(int key, bool& backward) const {
  switch (key) {
    case pc::key::kUp: {
      const int next = Nearest(Dir::kUp);
      backward = next < 0;
      return next;
    }
    case pc::key::kDown: return Nearest(Dir::kDown);
    case pc::key::kLeft: return Nearest(Dir::kLeft);
    case pc::key::kRight: return Nearest(Dir::kRight);
    case pc::key::kHome: return FirstUsable();
    case pc::key::kEnd: return LastUsable();
    case pc::key::kTab: return NextAfterTab();
    default: return NextByLetter(key);
  }
}

int MenuEditor::Pick(int i) {
  NoteArea(RowOf(i), ColOf(i), Item(i).width);
  return i;
}

// The item goes back to its normal colour; forward, the variable gets its
// text and CHOICE its number.
bool MenuEditor::Finish(bool forward) {
  Draw(cur_, false);
  if (forward) {
    w_.choice = cur_ + 1;
    f_.var.Assign(Item(cur_).text);
  } else {
    w_.choice = 0;
  }
  return forward;
}

bool MenuEditor::Run(bool* alerted) {
  cur_ = StartItem();
  if (cur_ < 0) {
    w_.choice = 0;
    return true;  // nothing to pick
  }
  Pick(cur_);
  if (w_.completing) return Finish(true);
  for (;;) {
    Draw(cur_, true);
    int key = WaitKey();
    if (IsAlert(key)) {
      *alerted = true;
      key = pc::key::kEnter;
    }
    if (key == pc::key::kEnter) return Finish(true);
    if (key == pc::key::kEsc) return Finish(false);
    bool backward = false;
    const int next = ItemForKey(key, backward);
    if (backward) return Finish(false);
    if (next < 0) {
      WarningBeep();
      continue;
    }
    Draw(cur_, false);
    cur_ = Pick(next);
  }
}

}  // namespace

bool EditMenu(OpenWindow& w, int n, bool* alerted) { return MenuEditor(w, n).Run(alerted); }

}  // namespace screen::detail
