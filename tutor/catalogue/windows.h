// The windows of the three catalogue lists: one drawing, three layouts.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "tutor/lists/list_engine.h"
#include "tutor/lists/list_window.h"
#include "tutor/screen/screen.h"

namespace catalogue {

// Rows and columns are window rows and columns.
struct CatalogueLayout {
  std::string_view name;
  int top = 0, left = 0;           // the window's place on the screen
  lists::ListFrame frame;          // also the window's size
  int title_col = 0;               // title field on row 2
  std::vector<int> header_rows;    // header fields, column 4
  int legend_row = 0;              // its colour area spans columns 2 to cols - 1
  std::array<int, 6> legend_cols;  // "INS-", "Добавить", "DEL-", "Удалить", "ENTER-", "Изменить"
};

// A catalogue list's window with the engine's fields in it.
struct CatalogueWindow {
  screen::WindowDef window;
  screen::DisplayField title;
  std::vector<screen::DisplayField> headers;
};

// Builds the window of the layout into `out` and adds the engine's fields
// (the list lines just inside the box, the bar one column right of its left
// side). The engine keeps the window's address: `out` must stay in place.
void BuildWindow(const CatalogueLayout& layout, lists::ListEngine& engine, CatalogueWindow& out);

// The common settings of the three lists: six lines, the bar 52 wide, the
// text 50, the key cached.
lists::ListSettings CatalogueSettings();

// The topic of CurTopic into the TEM buffer (blank when it is not found),
// its name into the field.
void ShowTopicHeader(screen::DisplayField& field);
// Line n of the title record, centred in 40, into the title field.
void ShowTitle(screen::DisplayField& field, int n);

}  // namespace catalogue
