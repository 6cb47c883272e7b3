// What the list windows of KV share: their colours and the frame of the
// group, pupil and catalogue lists.
#pragma once

#include <cstdint>

#include "tutor/screen/screen.h"

namespace lists {

// Black on light grey: the window and its plain texts, the headings.
inline constexpr uint8_t kListText = screen::Attr(0, 7);
// Yellow on light grey: the frames.
inline constexpr uint8_t kListFrame = screen::Attr(14, 7);
// Light cyan on light grey: the names shown in the header rows.
inline constexpr uint8_t kListName = screen::Attr(11, 7);
// Yellow on blue: the key legend's band.
inline constexpr uint8_t kListLegend = screen::Attr(14, 1);
// The list field's own bar colour (the engine shows the bar white on
// magenta while the list waits).
inline constexpr uint8_t kListBar = screen::Attr(15, 5);

// The frame of a list window (window rows and columns): a double box round
// the whole window with a separator under the header rows, and a single box
// round the list lines. The insides keep the window's own colours.
struct ListFrame {
  int rows = 0, cols = 0;  // the window's
  int separator = 0;       // the row of ╠═╣
  int box_top = 0, box_bottom = 0, box_left = 0, box_right = 0;
};
void AddListFrame(screen::WindowDef& w, const ListFrame& frame);

}  // namespace lists
