// Direct writes at absolute positions, the current colour and the cursor.
#include "pc/video.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen {

using namespace detail;

// With no current colour the attribute is -1, so the cells keep theirs. The noted width is the
// full byte count, even where Write cuts the text at column 80.
void SHOW(int row, int col, std::string_view cp866) {
  Write(row, col, cp866, S().colour);
  NoteArea(row, col, static_cast<int>(cp866.size()));
}

void SHOW(int row, int col, std::string_view cp866, Picture pic) { SHOW(row, col, pic.Format(cp866)); }

void SHOW(int row, int col, long value, Picture pic) { SHOW(row, col, pic.Format(value)); }

void READSCREEN(int row, int col, Var var, Picture pic) {
  std::string text;
  row = ClampRow(row);
  col = ClampCol(col);
  // At column 78 a picture of width 5 reads columns 78 to 80, so Format gets three characters.
  for (int i = 0; i < pic.width && col + i <= 80; ++i)
    text.push_back(static_cast<char>(CharAt(row, col + i)));
  var.Assign(pic.Format(text));
}

void BLANK() { BLANK(1, 1, 25, 80); }

void BLANK(int row, int col, int rows, int cols) {
  Rect r = Cut(row, col, rows, cols);
  for (int rr = 0; rr < r.rows; ++rr)
    for (int cc = 0; cc < r.cols; ++cc) Put(r.row + rr, r.col + cc, ' ', S().colour);
}

void PAINT(int row, int col, int rows, int cols) {
  // PutAttr has no "keep" value, so an unset colour falls back to the top window's, then to 0x07.
  int attr = S().colour >= 0 ? S().colour : Top() ? Top()->def->colour : 0x07;
  Rect r = Cut(row, col, rows, cols);
  for (int rr = 0; rr < r.rows; ++rr)
    for (int cc = 0; cc < r.cols; ++cc) PutAttr(r.row + rr, r.col + cc, static_cast<uint8_t>(attr));
}

void SCROLL(int row, int col, int rows, int cols, std::optional<int> count) {
  int n = count.value_or(1);
  // A count of zero or one beyond 25 either way scrolls up one row.
  if (n == 0 || n < -25 || n > 25) n = 1;
  Rect r = Cut(row, col, rows, cols);
  auto copy_row = [&](int to, int from) {
    for (int cc = 0; cc < r.cols; ++cc)
      Put(r.row + to, r.col + cc, CharAt(r.row + from, r.col + cc), AttrAt(r.row + from, r.col + cc));
  };
  // While no current colour is set, the blanked row keeps the colours it had.
  auto blank_row = [&](int at) {
    for (int cc = 0; cc < r.cols; ++cc) Put(r.row + at, r.col + cc, ' ', S().colour);
  };
  if (n > 0) {
    // Going down from the top reads each source row before it is overwritten. With 5 rows and n =
    // 2, rows 0 to 2 take rows 2 to 4, and rows 3 and 4 go blank.
    for (int i = 0; i < r.rows; ++i) {
      if (i + n < r.rows) copy_row(i, i + n);
      else blank_row(i);
    }
  } else {
    // Moving down needs the opposite order, from the bottom row up, for the same reason.
    for (int i = r.rows - 1; i >= 0; --i) {
      if (i + n >= 0) copy_row(i, i + n);
      else blank_row(i);
    }
  }
}

void SETCOLOR(std::optional<int> fore, std::optional<int> back, std::optional<int> border) {
  if (!fore && !back && !border) {
    S().colour = -1;
    return;
  }
  // A missing half becomes 7 or 0, not the half now in use; a border given alone leaves the colour
  // as it is.
  if (fore || back) S().colour = Attr(fore.value_or(7), back.value_or(0));
  if (border) pc::Video::Get().SetBorder(static_cast<uint8_t>(*border & 15));
}

int CurrentColour() { return S().colour; }

void SETCURSOR() { pc::Video::Get().ShowCursor(false); }

void SETCURSOR(int row, int col) {
  pc::Video::Get().SetCursor(ClampRow(row) - 1, ClampCol(col) - 1);
  pc::Video::Get().ShowCursor(true);
}

int CELLFORE(int row, int col) {
  uint8_t a = AttrAt(row, col);
  // The blink bit counts as 16, so attribute 0x9E gives 14 + 16 = 30.
  return (a & 15) + ((a & 0x80) ? 16 : 0);
}

int CELLBACK(int row, int col) { return (AttrAt(row, col) >> 4) & 7; }

}  // namespace screen
