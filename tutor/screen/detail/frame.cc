#include "tutor/screen/detail/frame.h"

#include "tutor/screen/detail/cells.h"

namespace screen::detail {

void DrawFrame(int row, int col, int rows, int cols, uint8_t attr, bool double_line) {
  // Code page 866 box characters: ┌ ┐ └ ┘ ─ │ and ╔ ╗ ╚ ╝ ═ ║.
  const uint8_t tl = double_line ? 0xC9 : 0xDA, tr = double_line ? 0xBB : 0xBF;
  const uint8_t bl = double_line ? 0xC8 : 0xC0, br = double_line ? 0xBC : 0xD9;
  const uint8_t h = double_line ? 0xCD : 0xC4, v = double_line ? 0xBA : 0xB3;
  int bottom = row + rows - 1, right = col + cols - 1;
  for (int c = col + 1; c < right; ++c) {
    Put(row, c, h, attr);
    Put(bottom, c, h, attr);
  }
  for (int r = row + 1; r < bottom; ++r) {
    Put(r, col, v, attr);
    Put(r, right, v, attr);
  }
  Put(row, col, tl, attr);
  Put(row, right, tr, attr);
  Put(bottom, col, bl, attr);
  Put(bottom, right, br, attr);
}

}  // namespace screen::detail
