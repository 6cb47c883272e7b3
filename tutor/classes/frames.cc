/*
 * Draws the frames of the group and pupil windows as strings of one-byte CP866 characters, so the
 * length of a string is also its width in columns.
 */
#include "tutor/classes/frames.h"

#include "pc/cp866.h"

namespace classes {

using namespace pc::literals;

std::string Repeat(std::string_view ch, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += ch;
  return out;
}

void ListFrame(screen::WindowDef& w, int rows, int cols, int separator, int box_top, int box_bottom,
               int box_left, int box_right, uint8_t colour) {
  const int inner = cols - 2;
  w.Text(1, 1, colour, std::string("╔"_cp) + Repeat("═"_cp, inner) + std::string("╗"_cp));
  w.Text(rows, 1, colour, std::string("╚"_cp) + Repeat("═"_cp, inner) + std::string("╝"_cp));
  w.Text(separator, 1, colour, std::string("╠"_cp) + Repeat("═"_cp, inner) + std::string("╣"_cp));
  for (int r = 2; r < rows; ++r) {
    // The separator line already has its own end pieces, which plain sides would overwrite.
    if (r == separator) continue;
    w.Text(r, 1, colour, "║"_cp);
    w.Text(r, cols, colour, "║"_cp);
  }
  // The cells between the corners: a box from column 2 to 29 has 26, and 28 with both corners.
  const int span = box_right - box_left - 1;
  w.Text(box_top, box_left, colour, std::string("┌"_cp) + Repeat("─"_cp, span) + std::string("┐"_cp));
  w.Text(box_bottom, box_left, colour, std::string("└"_cp) + Repeat("─"_cp, span) + std::string("┘"_cp));
  // Only the two side cells are written, which leaves the inside free for the list fields.
  for (int r = box_top + 1; r < box_bottom; ++r) {
    w.Text(r, box_left, colour, "│"_cp);
    w.Text(r, box_right, colour, "│"_cp);
  }
}

}  // namespace classes
