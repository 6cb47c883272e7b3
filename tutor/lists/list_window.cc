/*
 * Adds a list window's frame to its definition as two boxes in one colour, the outer sized by the
 * whole window.
 */
#include "tutor/lists/list_window.h"

namespace lists {

void AddListFrame(screen::WindowDef& w, const ListFrame& f) {
  screen::AddBox(w, {.rows = f.rows,
                     .cols = f.cols,
                     .colour = kListFrame,
                     .separators = {f.separator},
                     .inside = '\0'});
  // The edges are inclusive, hence the + 1: box_top 4 and box_bottom 9 give 6 rows.
  screen::AddBox(w, {.row = f.box_top,
                     .col = f.box_left,
                     .rows = f.box_bottom - f.box_top + 1,
                     .cols = f.box_right - f.box_left + 1,
                     .colour = kListFrame,
                     .line = screen::Line::kSingle,
                     .inside = '\0'});
}

}  // namespace lists
