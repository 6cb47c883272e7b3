// Cell access on display page 0 with rows and columns from 1 (internal).
#pragma once

#include <cstdint>
#include <string_view>

namespace screen::detail {

inline int ClampRow(int r) { return r < 1 ? 1 : r > 25 ? 25 : r; }
inline int ClampCol(int c) { return c < 1 ? 1 : c > 80 ? 80 : c; }

// An area clamped at its top left and cut at the bottom and right edges.
struct Rect {
  int row, col, rows, cols;
};
Rect Cut(int row, int col, int rows, int cols);

uint8_t CharAt(int row, int col);
uint8_t AttrAt(int row, int col);
// attr < 0 keeps the cell's colour.
void Put(int row, int col, uint8_t ch, int attr);
void PutAttr(int row, int col, uint8_t attr);
// Writes the bytes from (row, col) on, cut at column 80; attr < 0 keeps the
// colours.
void Write(int row, int col, std::string_view bytes, int attr);

}  // namespace screen::detail
