// Frames drawn by the layer's own windows (stop screen, help, halt report).
#pragma once

#include <cstdint>

namespace screen::detail {

// A box on the screen border of rows x cols at (row, col); double lines
// when `double_line`.
void DrawFrame(int row, int col, int rows, int cols, uint8_t attr, bool double_line);

}  // namespace screen::detail
