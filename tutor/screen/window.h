// Window definitions: built once per screen of a procedure, opened onto the
// screen with OPEN and closed when the procedure returns.
//
// Rows and columns of items count from the window's top left cell (1, 1).
// Editable fields are numbered 1, 2, 3 ... in the order they are added;
// areas, texts, repeat groups and display fields are not counted.
//
//   static screen::WindowDef& Form() {
//     static screen::WindowDef w = [] {
//       screen::WindowDef w("GSPRF", 8, 41);
//       w.At(15, 20).Colour(screen::Attr(0, 3));
//       w.Text(2, 2, screen::kAsUnder, "ИМЯ:"_cp);
//       w.StopField(2, 37);
//       w.EntryField(6, 15, screen::Picture::Text(15), screen::Attr(0, 3),
//                    screen::Attr(15, 1), screen::Var(rec.name, 15));
//       return w;
//     }();
//     return w;
//   }
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/screen/types.h"

namespace screen {

struct WindowData;

// A display field: assigning writes the value at once in the open window
// that holds it (in a repeat group: in the element named by the group's
// index variable). The value is kept and shown again when the window opens.
class DisplayField {
 public:
  DisplayField() = default;
  void Set(std::string_view cp866);
  void Set(long value, Picture pic);
  DisplayField& operator=(std::string_view cp866) {
    Set(cp866);
    return *this;
  }
  const std::string& Value() const;

 private:
  friend class WindowDef;
  DisplayField(WindowData* w, int index) : window_(w), index_(index) {}
  WindowData* window_ = nullptr;
  int index_ = -1;
};

// A repeat group's handle, passed to the texts, display fields and list
// fields linked to it.
struct Group {
  int id = -1;
};

struct MenuItemDef {
  int row, col, width;
  std::string text;  // code page 866
  uint8_t normal, selected;
};

class WindowDef {
 public:
  // A window of rows x cols (0 x 0: the whole screen, saving nothing); the
  // name (up to 8 upper-case characters) is also its help page.
  WindowDef(std::string_view name = {}, int rows = 0, int cols = 0);
  WindowDef(WindowDef&&) noexcept;
  WindowDef& operator=(WindowDef&&) noexcept;
  ~WindowDef();

  WindowDef& At(int row, int col);        // fixed place; without it placed next to the last area
  WindowDef& Colour(uint8_t attr);        // the colour the window is cleared with
  WindowDef& Border(uint8_t colour);      // display border while open

  WindowDef& Area(int row, int col, int rows, int cols, uint8_t attr);
  // A fixed text of code page 866 bytes: 0x00 leaves its cell as it is;
  // 0xFF c n stands for n copies of c (see Run). colour may be kAsUnder.
  WindowDef& Text(int row, int col, int colour, std::string_view cp866, Group g = {});
  // Down x across elements; element k lies (k - 1) row steps below the
  // first (down first, then across by the column step).
  Group Repeat(int down, int across, int row_step, int col_step, IndexVar index = {});
  // colour may be kAsUnder (only the characters change) or, in a repeat
  // group, kAsFirstElement.
  DisplayField Display(int row, int col, int width, int colour, Group g = {});

  // Editable fields; each returns its field number.
  int StopField(int row = 0, int col = 0);
  int EntryField(int row, int col, Picture pic, uint8_t normal, uint8_t editing, Var var,
                 std::string_view help = {}, int esc_to = 0);
  int MenuField(Var var, std::vector<MenuItemDef> items);
  // The bar (one row per element) over a repeat group with an index variable;
  // esc_to as a relative number (kFieldBefore: the field before the list).
  int ListField(int row, int col, int width, Group g, uint8_t selected, int esc_to = kFieldBefore);
  // The list field's elements 1..entries() hold entries: each of them can
  // carry the bar, blank or not, and those beyond are empty. Without this an
  // element is empty when its whole bar area is blank.
  WindowDef& ListEntries(int list_field, std::function<int()> entries);
  int ConfirmField(int row, int col, std::string_view prompt, uint8_t colour);

  int Fields() const;
  const std::string& Name() const;
  WindowData* Data() const { return data_.get(); }

 private:
  std::unique_ptr<WindowData> data_;
};

// The run-length form of a fixed text: n copies of c as the bytes 0xFF c n.
std::string Run(char c, int n);

// Every window opened while a Procedure is the innermost one alive, and not
// closed since, is closed, the last first, when it is destroyed: put one at
// the top of each procedure, so that every return and every exception
// restores the screen.
class Procedure {
 public:
  Procedure();
  ~Procedure();
  Procedure(const Procedure&) = delete;
  Procedure& operator=(const Procedure&) = delete;

 private:
  int id_;     // marks the windows opened while this is the innermost
  int outer_;  // the procedure that called this one, 0 for none
};

}  // namespace screen
