/*
 * Reads and writes single cells of the 25 by 80 text screen, turning the layer's coordinates from
 * 1 into the video's from 0. Write goes through Put for each byte.
 */
#include "tutor/screen/detail/cells.h"

#include "pc/machine.h"
#include "pc/video.h"

namespace screen::detail {

Rect Cut(int row, int col, int rows, int cols) {
  Rect r{ClampRow(row), ClampCol(col), rows, cols};
  if (r.rows < 0) r.rows = 0;
  if (r.cols < 0) r.cols = 0;
  // Ten rows from row 20 are cut to 25 - 20 + 1 = 6.
  if (r.row + r.rows - 1 > 25) r.rows = 25 - r.row + 1;
  if (r.col + r.cols - 1 > 80) r.cols = 80 - r.col + 1;
  return r;
}

uint8_t CharAt(int row, int col) {
  return pc::Video::Get().Char(ClampRow(row) - 1, ClampCol(col) - 1);
}

uint8_t AttrAt(int row, int col) {
  return pc::Video::Get().Attr(ClampRow(row) - 1, ClampCol(col) - 1);
}

void Put(int row, int col, uint8_t ch, int attr) {
  // Cells off the screen are dropped here, whereas the reading functions clamp.
  if (row < 1 || row > 25 || col < 1 || col > 80) return;
  pc::NoteVideoWrite();
  pc::Video& v = pc::Video::Get();
  v.SetChar(row - 1, col - 1, ch);
  // A negative attr changes the character and keeps the cell's colour.
  if (attr >= 0) v.SetAttr(row - 1, col - 1, static_cast<uint8_t>(attr));
}

void PutAttr(int row, int col, uint8_t attr) {
  if (row < 1 || row > 25 || col < 1 || col > 80) return;
  pc::NoteVideoWrite();
  pc::Video::Get().SetAttr(row - 1, col - 1, attr);
}

void Write(int row, int col, std::string_view bytes, int attr) {
  row = ClampRow(row);
  col = ClampCol(col);
  // Text stops at column 80 and does not wrap.
  for (std::size_t i = 0; i < bytes.size() && col + static_cast<int>(i) <= 80; ++i)
    Put(row, col + static_cast<int>(i), static_cast<uint8_t>(bytes[i]), attr);
}

}  // namespace screen::detail
