// OPEN, CLOSE, the placement rules and the procedure guard.
#include "pc/video.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/placement.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen {

namespace detail {

namespace {

// The width rule for a window that does not fit from column c.
int WidthRule(int c, int cols) { return c < cols ? (80 - cols) / 2 + 1 : c - cols + 1; }

}  // namespace

// Unless both fixed coordinates are positive the window floats: below the last written area, else
// above it, else centred in height. The fit test counts the first row, so 8 rows from row 18 still
// fit (18 + 8 - 1 = 25).
Placement Place(int fixed_row, int fixed_col, int rows, int cols, LastArea last) {
  if (rows <= 0 || cols <= 0) return {1, 1};
  Placement p{};
  if (fixed_row > 0 && fixed_col > 0) {
    int r = fixed_row, c = fixed_col;
    if (r + rows - 1 <= 25) p.row = r;
    else if (r - 1 - rows >= 1) p.row = r - 1 - rows;
    else p.row = (25 - rows) / 2 + 1;
    // A window that is too wide is moved to end on column c, or centred if it is wider than c: 30
    // columns from 60 give 31 to 60, 70 columns from 20 give 6 to 75.
    p.col = c + cols - 1 <= 80 ? c : WidthRule(c, cols);
  } else {
    if (last.row + 1 + rows - 1 <= 25) p.row = last.row + 1;
    else if (last.row - rows >= 1) p.row = last.row - rows;
    else p.row = (25 - rows) / 2 + 1;
    // The first try is beside the last area. If that does not fit, the rule counts from the area's
    // own first column: an area at 50, 10 wide, and a window of 30 columns give 21 to 50.
    int c = last.col + last.width;
    p.col = c + cols - 1 <= 80 ? c : WidthRule(last.col, cols);
  }
  // A window larger than the screen starts at its top left corner.
  if (p.row < 1) p.row = 1;
  if (p.col < 1) p.col = 1;
  return p;
}

// Elements count from 1; an index outside the group, such as 0 or one past the last element, is
// taken as 1. The field must belong to a group.
int ListElement(const WindowData& d, const FieldItem& f) {
  const GroupItem& g = d.groups[static_cast<std::size_t>(f.group)];
  int k = g.index.Get();
  return k < 1 || k > g.Elements() ? 1 : k;
}

void DrawDisplay(const OpenWindow& w, const DisplayItem& item, bool note) {
  int row = ScreenRow(w, item.row), col = ScreenCol(w, item.col);
  if (item.group >= 0) {
    const GroupItem& g = w.def->groups[static_cast<std::size_t>(item.group)];
    int k = g.index.Get();
    if (k < 1 || k > g.Elements()) k = 1;
    row += g.RowOffset(k);
    col += g.ColOffset(k);
  }
  int colour = item.colour;
  if (colour == kAsFirstElement) {
    // The position in displays is found from the item's address, so item must be a reference into
    // that vector and not a copy. OPEN fills display_colours in the same order.
    const auto index = static_cast<std::size_t>(&item - w.def->displays.data());
    colour = index < w.display_colours.size() ? w.display_colours[index] : kAsUnder;
  }
  Write(row, col, Picture::Text(item.width).Format(item.value), colour);
  if (note) NoteArea(row, col, item.width);
}

std::string EntryText(const OpenWindow& w, const FieldItem& f) {
  std::string out;
  int row = ScreenRow(w, f.row), col = ScreenCol(w, f.col);
  for (int i = 0; i < f.width; ++i) out.push_back(static_cast<char>(CharAt(row, col + i)));
  return out;
}

void DrawEntry(const OpenWindow& w, const FieldItem& f, uint8_t attr, const std::string& text) {
  Write(ScreenRow(w, f.row), ScreenCol(w, f.col), Picture::Text(f.width).Format(text), attr);
}

void DrawMenuItem(const OpenWindow& w, const MenuItemDef& item, uint8_t attr) {
  Write(ScreenRow(w, item.row), ScreenCol(w, item.col), Picture::Text(item.width).Format(item.text),
        attr);
}

void ShowField(const OpenWindow& w, const FieldItem& f) {
  switch (f.kind) {
    case FieldKind::kEntry:
      DrawEntry(w, f, f.normal, f.var.Value(f.pic));
      break;
    case FieldKind::kMenu:
      for (const MenuItemDef& item : f.items) DrawMenuItem(w, item, item.normal);
      break;
    default:
      break;
  }
}

// The stack must not be empty. Cells go back row by row, two bytes each, in the order OPEN saved
// them: in a window 3 columns wide the second row starts at byte 6. Windows must close from the
// top down, as the saved cells include those of the windows beneath.
void CloseTop() {
  State& s = S();
  OpenWindow& w = *s.stack.back();
  if (w.saves) {
    std::size_t i = 0;
    for (int r = 0; r < w.rows; ++r)
      for (int c = 0; c < w.cols; ++c, i += 2)
        Put(w.row + r, w.col + c, w.saved[i], w.saved[i + 1]);
  }
  if (w.saved_border >= 0) pc::Video::Get().SetBorder(static_cast<uint8_t>(w.saved_border));
  s.stack.pop_back();
}

}  // namespace detail

using namespace detail;

// The open window keeps a pointer to def's data, which must therefore live until the window is
// closed.
void OPEN(WindowDef& def) {
  WindowData& d = *def.Data();
  auto w = std::make_unique<OpenWindow>();
  w->def = &d;
  if (d.rows > 0 && d.cols > 0) {
    Placement p = Place(d.row, d.col, d.rows, d.cols, LastWritten());
    // From here on the cut size is used, so that the cells saved, cleared and later restored are
    // the same ones.
    Rect r = Cut(p.row, p.col, d.rows, d.cols);
    w->row = r.row;
    w->col = r.col;
    w->rows = r.rows;
    w->cols = r.cols;
    w->saves = true;
    for (int rr = 0; rr < w->rows; ++rr)
      for (int cc = 0; cc < w->cols; ++cc) {
        w->saved.push_back(CharAt(w->row + rr, w->col + cc));
        w->saved.push_back(AttrAt(w->row + rr, w->col + cc));
      }
  }
  if (d.border >= 0) {
    w->saved_border = pc::Video::Get().State().border;
    pc::Video::Get().SetBorder(static_cast<uint8_t>(d.border));
  }
  for (int rr = 0; rr < w->rows; ++rr)
    for (int cc = 0; cc < w->cols; ++cc) Put(w->row + rr, w->col + cc, ' ', d.colour);
  for (const AreaItem& a : d.areas) {
    Rect r = Cut(ScreenRow(*w, a.row), ScreenCol(*w, a.col), a.rows, a.cols);
    for (int rr = 0; rr < r.rows; ++rr)
      for (int cc = 0; cc < r.cols; ++cc) PutAttr(r.row + rr, r.col + cc, a.attr);
  }
  // "As under it" is the colour after clearing and the areas, before any
  // text is drawn, so take all of them first.
  for (const DisplayItem& item : d.displays)
    w->display_colours.push_back(item.colour == kAsFirstElement ? AttrAt(ScreenRow(*w, item.row), ScreenCol(*w, item.col))
                                                                : -1);
  struct Placed {
    const TextItem* text;
    int row, col, attr;
  };
  std::vector<Placed> placed;
  for (const TextItem& t : d.texts) {
    int elements = 1;
    const GroupItem* g = nullptr;
    if (t.group >= 0) {
      g = &d.groups[static_cast<std::size_t>(t.group)];
      elements = g->Elements();
    }
    for (int k = 1; k <= elements; ++k) {
      int row = ScreenRow(*w, t.row) + (g ? g->RowOffset(k) : 0);
      int col = ScreenCol(*w, t.col) + (g ? g->ColOffset(k) : 0);
      // The attribute under the first character serves the whole text, even where the cells beyond
      // it differ.
      int attr = t.colour >= 0 ? t.colour : AttrAt(row, col);
      placed.push_back({&t, row, col, attr});
    }
  }
  for (const Placed& p : placed) {
    for (std::size_t i = 0; i < p.text->bytes.size(); ++i) {
      uint8_t ch = static_cast<uint8_t>(p.text->bytes[i]);
      if (ch == 0x00) continue;  // the cell stays exactly as it is
      Put(p.row, p.col + static_cast<int>(i), ch, p.attr);
    }
  }
  for (const DisplayItem& item : d.displays) DrawDisplay(*w, item, false);
  for (const FieldItem& f : d.fields) ShowField(*w, f);
  w->edited.assign(d.fields.size(), false);
  // The guard alive now owns the window: its destructor closes the windows that carry this id.
  w->opener = S().procedure;
  S().keycode = 0;
  // Pushed only once drawn; until then the helpers get the window as an argument.
  S().stack.push_back(std::move(w));
}

void CLOSE(WindowDef& def) {
  OpenWindow* w = Top();
  if (w && w->def == def.Data()) CloseTop();
}

namespace {
// Never reset (not even by ResetState), so that no two guards share an id.
int procedure_serial = 0;
}  // namespace

// The outer id is read before the body replaces it. The destructor puts it back, so that windows
// opened later belong to the caller again.
Procedure::Procedure() : id_(++procedure_serial), outer_(S().procedure) { S().procedure = id_; }

// The windows it opened lie on top: its callees have closed theirs on return.
Procedure::~Procedure() {
  while (Top() && Top()->opener == id_) CloseTop();
  S().procedure = outer_;
}

}  // namespace screen
