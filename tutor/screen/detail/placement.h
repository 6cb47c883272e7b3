// Where a window stands (internal).
#pragma once

#include "tutor/screen/ops.h"

namespace screen::detail {

struct Placement {
  int row, col;
};

// fixed_row/fixed_col 0: no fixed place, so next to `last`.
Placement Place(int fixed_row, int fixed_col, int rows, int cols, LastArea last);

void CloseTop();

}  // namespace screen::detail
