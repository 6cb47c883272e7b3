// What a WindowDef holds (internal to the screen layer).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tutor/screen/types.h"
#include "tutor/screen/window.h"

namespace screen {

struct AreaItem {
  int row, col, rows, cols;
  uint8_t attr;
};

struct TextItem {
  int row, col;
  int colour;         // or kAsUnder
  std::string bytes;  // run-length form already expanded; 0x00 = leave the cell
  int group;          // -1: not repeated
};

struct GroupItem {
  int down, across, row_step, col_step;
  IndexVar index;
  int Elements() const { return down * across; }
  // Offset of element k (1-based) from the item's own place.
  int RowOffset(int k) const { return ((k - 1) % down) * row_step; }
  int ColOffset(int k) const { return ((k - 1) / down) * col_step; }
};

struct DisplayItem {
  int row, col, width;
  int colour;  // or kAsUnder: only the characters change
  int group;
  std::string value;
};

enum class FieldKind { kStop, kEntry, kMenu, kList, kConfirm };

struct FieldItem {
  FieldKind kind = FieldKind::kStop;
  int row = 0, col = 0, width = 0;
  Picture pic;
  uint8_t normal = 0, editing = 0;  // list: editing = the bar's colour
  Var var;
  std::string help;
  int esc_to = 0;  // 0: none
  std::vector<MenuItemDef> items;
  int group = -1;
  std::string prompt;
  // List: the number of elements, from the first, that hold entries; empty
  // when the bar area's blanks decide (see WindowDef::ListEntries).
  std::function<int()> entries;
};

struct WindowData {
  std::string name;
  int rows = 0, cols = 0;
  int row = 0, col = 0;  // 0: no fixed place
  uint8_t colour = 0x07;
  int border = -1;
  std::vector<AreaItem> areas;
  std::vector<TextItem> texts;
  std::vector<GroupItem> groups;
  std::vector<DisplayItem> displays;
  std::vector<FieldItem> fields;  // field n is fields[n - 1]
};

}  // namespace screen
