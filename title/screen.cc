/*
 * Writes characters and attributes into the video memory and moves rectangles of cells within it.
 * Callers count columns and rows from 1 while video_ counts from 0, so each access subtracts 1.
 * The cursor is kept in video_, and Write() reads it anew for each character and moves it on
 * afterwards.
 */
#include "title/screen.h"

#include <cstring>

namespace title {

void Screen::Clear() {
  for (int row = 0; row < pc::kScreenRows; ++row)
    for (int col = 0; col < pc::kScreenCols; ++col) {
      video_.SetChar(row, col, ' ');
      video_.SetAttr(row, col, attr_);
    }
  GotoXY(1, 1);
}

void Screen::GotoXY(int col, int row) { video_.SetCursor(row - 1, col - 1); }

void Screen::NewLine() {
  int row = CursorRow();
  if (row == pc::kScreenRows) {
    // On the last row the picture moves up and the cursor stays on that row.
    ScrollUp({1, 1, pc::kScreenCols, pc::kScreenRows}, attr_);
    GotoXY(1, row);
  } else {
    GotoXY(1, row + 1);
  }
}

void Screen::Write(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      NewLine();
      continue;
    }
    int col = CursorCol(), row = CursorRow();
    video_.SetChar(row - 1, col - 1, static_cast<uint8_t>(c));
    video_.SetAttr(row - 1, col - 1, attr_);
    // The wrap comes at once, not with the next character: one written in column 80 of row 25
    // already scrolls the screen.
    if (col == pc::kScreenCols) NewLine();
    else GotoXY(col + 1, row);
  }
}

void Screen::BlankRow(const Rect& r, int row, uint8_t fill) {
  for (int col = r.left; col <= r.right; ++col) {
    video_.SetChar(row - 1, col - 1, ' ');
    video_.SetAttr(row - 1, col - 1, fill);
  }
}

void Screen::CopyRow(const Rect& r, int from, int to) {
  uint8_t* mem = video_.Memory();
  // Two bytes to a cell: columns 7 to 71 are 65 cells, 130 bytes.
  std::size_t width = static_cast<std::size_t>(r.right - r.left + 1) * 2;
  std::memmove(mem + ((to - 1) * pc::kScreenCols + r.left - 1) * 2,
               mem + ((from - 1) * pc::kScreenCols + r.left - 1) * 2, width);
}

void Screen::ScrollUp(const Rect& r, uint8_t fill) {
  // Goes from the top down so that each row is copied before it is overwritten; ScrollDown() goes
  // from the bottom up for the same reason.
  for (int row = r.top; row < r.bottom; ++row) CopyRow(r, row + 1, row);
  BlankRow(r, r.bottom, fill);
}

void Screen::ScrollDown(const Rect& r, uint8_t fill) {
  for (int row = r.bottom; row > r.top; --row) CopyRow(r, row - 1, row);
  BlankRow(r, r.top, fill);
}

void Screen::Save(ScreenBuffer* buffer) const {
  // Only the cells are saved, not the cursor or attr_.
  std::memcpy(buffer->data(), video_.Memory(), buffer->size());
}

void Screen::Restore(const ScreenBuffer& buffer) {
  std::memcpy(video_.Memory(), buffer.data(), buffer.size());
}

}  // namespace title
