// Frame drawing shared by the windows of the group and pupil screens.
#pragma once

#include <cstdint>
#include <string>

#include "tutor/screen/screen.h"

namespace classes {

// n copies of a CP866 character (one byte).
std::string Repeat(std::string_view ch, int n);

// A double frame around the whole window with a ╠═╣ line on row `separator`
// and a single-line box (box_top..box_bottom, box_left..box_right) inside.
void ListFrame(screen::WindowDef& w, int rows, int cols, int separator, int box_top, int box_bottom,
               int box_left, int box_right, uint8_t colour);

}  // namespace classes
