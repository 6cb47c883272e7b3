// The menu field's editor.
#include <cstdlib>

#include "pc/keys.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen::detail {

namespace {

// Upper case in code page 866: Latin a-z, Cyrillic а-я and ё.
int Upper(int c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xA0 && c <= 0xAF) return c - 0x20;
  if (c >= 0xE0 && c <= 0xEF) return c - 0x50;
  if (c == 0xF1) return 0xF0;
  return c;
}

int FirstLetter(const std::string& text) {
  for (char ch : text)
    if (ch != ' ') return Upper(static_cast<uint8_t>(ch));
  return -1;
}

enum class Dir { kUp, kDown, kLeft, kRight };

}  // namespace

bool EditMenu(OpenWindow& w, int n, bool* alerted) {
  const FieldItem& f = w.def->fields[static_cast<std::size_t>(n - 1)];
  const std::vector<MenuItemDef>& items = f.items;
  const int count = static_cast<int>(items.size());
  const int current = CurrentColour();
  auto row_of = [&](int i) { return ScreenRow(w, items[static_cast<std::size_t>(i)].row); };
  auto col_of = [&](int i) { return ScreenCol(w, items[static_cast<std::size_t>(i)].col); };
  // Items whose area on the screen is blank are passed over.
  auto usable = [&](int i) {
    const MenuItemDef& it = items[static_cast<std::size_t>(i)];
    for (int c = 0; c < it.width; ++c)
      if (CharAt(row_of(i), col_of(i) + c) != ' ') return true;
    return false;
  };
  auto draw = [&](int i, bool lit) {
    const MenuItemDef& it = items[static_cast<std::size_t>(i)];
    uint8_t attr = current >= 0 ? (lit ? Exchanged(current) : static_cast<uint8_t>(current))
                                : (lit ? it.selected : it.normal);
    DrawMenuItem(w, it, attr);
  };

  int cur = -1;
  std::string value = f.var.text ? std::string(f.var.text, static_cast<std::size_t>(f.var.width))
                                 : std::string();
  for (int i = 0; i < count && cur < 0; ++i)
    if (Picture::Text(static_cast<int>(value.size())).Format(items[static_cast<std::size_t>(i)].text) == value &&
        usable(i))
      cur = i;
  for (int i = 0; i < count && cur < 0; ++i)
    if (usable(i)) cur = i;
  if (cur < 0) {
    w.choice = 0;
    return true;  // nothing to pick
  }

  auto nearest = [&](Dir d) {
    int best = -1;
    long best_score = 0;
    for (int i = 0; i < count; ++i) {
      if (i == cur || !usable(i)) continue;
      int dr = row_of(i) - row_of(cur), dc = col_of(i) - col_of(cur);
      long main = 0, side = 0;
      switch (d) {
        case Dir::kUp: main = -dr; side = std::abs(dc); break;
        case Dir::kDown: main = dr; side = std::abs(dc); break;
        case Dir::kLeft: main = -dc; side = std::abs(dr); break;
        case Dir::kRight: main = dc; side = std::abs(dr); break;
      }
      if (main <= 0) continue;
      long score = main * 1000 + side;
      if (best < 0 || score < best_score) {
        best = i;
        best_score = score;
      }
    }
    return best;
  };
  auto pick = [&](int i) {
    NoteArea(row_of(i), col_of(i), items[static_cast<std::size_t>(i)].width);
    return i;
  };
  auto finish = [&](bool forward) {
    draw(cur, false);
    if (forward) {
      w.choice = cur + 1;
      f.var.Assign(items[static_cast<std::size_t>(cur)].text);
    } else {
      w.choice = 0;
    }
    return forward;
  };

  pick(cur);
  if (w.completing) return finish(true);
  for (;;) {
    draw(cur, true);
    int key = WaitKey();
    if (IsAlert(key)) {
      *alerted = true;
      key = pc::key::kEnter;
    }
    int next = -1;
    switch (key) {
      case pc::key::kEnter:
        return finish(true);
      case pc::key::kEsc:
        return finish(false);
      case pc::key::kUp:
        next = nearest(Dir::kUp);
        if (next < 0) return finish(false);
        break;
      case pc::key::kDown: next = nearest(Dir::kDown); break;
      case pc::key::kLeft: next = nearest(Dir::kLeft); break;
      case pc::key::kRight: next = nearest(Dir::kRight); break;
      case pc::key::kHome:
        for (int i = 0; i < count && next < 0; ++i)
          if (usable(i)) next = i;
        break;
      case pc::key::kEnd:
        for (int i = count - 1; i >= 0 && next < 0; --i)
          if (usable(i)) next = i;
        break;
      case pc::key::kTab:
        for (int k = 1; k < count && next < 0; ++k)
          if (usable((cur + k) % count)) next = (cur + k) % count;
        break;
      default:
        if (key >= 1 && key <= 255) {
          for (int k = 1; k <= count && next < 0; ++k) {
            int i = (cur + k) % count;
            if (usable(i) && FirstLetter(items[static_cast<std::size_t>(i)].text) == Upper(key))
              next = i;
          }
        }
        break;
    }
    if (next < 0) {
      WarningBeep();
      continue;
    }
    draw(cur, false);
    cur = pick(next);
  }
}

}  // namespace screen::detail
