/*
 * Asks BoxLine for each row's characters and puts those that are not zero, leaving the other cells
 * untouched.
 */
#include "tutor/screen/detail/frame.h"

#include "tutor/screen/box.h"
#include "tutor/screen/detail/cells.h"

namespace screen::detail {

void DrawFrame(int row, int col, int rows, int cols, uint8_t attr, bool double_line) {
  const Line line = double_line ? Line::kDouble : Line::kSingle;
  const int bottom = row + rows - 1;
  for (int r = row; r <= bottom; ++r) {
    // The top test comes first, so a frame of one row gets the top edge and no bottom.
    const BoxRow kind = r == row ? BoxRow::kTop : r == bottom ? BoxRow::kBottom : BoxRow::kSide;
    const std::string text = BoxLine(kind, cols, line, '\0');
    // The inside is left as it is.
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] != '\0') Put(r, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  }
}

}  // namespace screen::detail
