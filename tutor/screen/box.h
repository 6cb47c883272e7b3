// Box lines of code page 866: one row of a box as bytes, and a box added to
// a window as its fixed texts. Every framed window of KV is drawn with these
// (the layer's own stop, halt and help frames too).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tutor/screen/window.h"

namespace screen {

enum class Line { kSingle, kDouble };

// Which row of a box: the top "╔═…═╗", a side row "║ … ║", a separator
// across "╠═…═╣", the bottom "╚═…═╝" (single: ┌─┐ │ │ ├─┤ └─┘).
enum class BoxRow { kTop, kSide, kSeparator, kBottom };

// One row of a box `width` cells wide; a side row has `inside` between its
// two sides ('\0' in a window text leaves those cells as they are).
std::string BoxLine(BoxRow row, int width, Line line = Line::kDouble, char inside = ' ');

// A box drawn by a window, one fixed text per row in `colour`. Rows and
// columns are the window's.
struct Box {
  int row = 1, col = 1;  // the top left corner
  int rows = 0, cols = 0;
  uint8_t colour = 0;
  Line line = Line::kDouble;
  std::vector<int> separators;  // window rows drawn as a separator across
  // Between the sides: blanks in `colour`, or '\0' to keep what the window
  // has there (its own colour, its colour areas).
  char inside = ' ';
  // No top line: the first row is a side row (a window that goes on from
  // the one above it).
  bool open_top = false;
  // Blanks in the top line from window column gap_col on, for a title the
  // window writes into them (0: none).
  int gap_col = 0, gap_width = 0;
};
void AddBox(WindowDef& w, const Box& box);

}  // namespace screen
