// The layer's global state and the window stack (internal).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tutor/screen/detail/window_data.h"

namespace screen::detail {

// One window on the stack: where it stands, what it covers, and its
// ACCEPT state.
struct OpenWindow {
  WindowData* def = nullptr;
  int row = 1, col = 1, rows = 25, cols = 80;
  bool saves = false;
  std::vector<uint8_t> saved;  // char, attr pairs, row by row
  int saved_border = -1;
  int selected = 1;  // where the next ACCEPT begins
  int field = 0;     // where the last ACCEPT ended
  bool completing = false;
  int choice = 0;
  std::vector<bool> edited;  // index n - 1
  // The colours of display fields given as kAsFirstElement, by display
  // index, fixed when the window opened (-1 for the others).
  std::vector<int> display_colours;
  int opener = 0;            // the Procedure that was innermost at OPEN, 0 for none
};

struct AlertRange {
  int low, high;
};

struct State {
  std::vector<std::unique_ptr<OpenWindow>> stack;
  int colour = -1;  // the current colour, -1 not set
  int keycode = 0;
  std::array<AlertRange, 16> alerts{};
  int alert_count = 0;
  bool warning_beep = true;
  std::string help_file, help_window;
  const std::string* field_help = nullptr;  // the field being edited, if named
  int last_row = 1, last_col = 1, last_width = 0;
  std::function<void()> wait_hook;
  bool insert_mode = false;
  int procedure = 0;  // the innermost live Procedure, 0 for none
};

State& S();
OpenWindow* Top();           // nullptr when no window is open
OpenWindow& TopOrFail(const char* what);

// Screen position of a window item.
inline int ScreenRow(const OpenWindow& w, int r) { return w.row + r - 1; }
inline int ScreenCol(const OpenWindow& w, int c) { return w.col + c - 1; }

// The key wait of ASK and the editors: reads a key, sets KEYCODE, shows help
// for F1 / Shift+F1 when a help name applies.
int WaitKey();
bool IsAlert(int key);
void ShowHelpPage(const std::string& name);
void NoteArea(int row, int col, int width);

// The highlight colours while a current colour is set.
inline uint8_t Exchanged(int c) {
  return static_cast<uint8_t>(((c >> 4) & 7) | ((c & 7) << 4) | (c & 0x80));
}
// The list bar: intensity and blink bits stay in place.
inline uint8_t ExchangedBar(int c) {
  return static_cast<uint8_t>(((c >> 4) & 7) | (c & 0x08) | ((c & 7) << 4) | (c & 0x80));
}

// Resolves a field number (relative forms against `base`); throws
// FatalError when it names no field of w.
int ResolveField(const OpenWindow& w, int field, int base);

// Field drawing used by OPEN, DISPLAY and the editors.
void DrawEntry(const OpenWindow& w, const FieldItem& f, uint8_t attr, const std::string& text);
std::string EntryText(const OpenWindow& w, const FieldItem& f);  // what the screen shows
void DrawMenuItem(const OpenWindow& w, const MenuItemDef& item, uint8_t attr);
int ListElement(const WindowData& d, const FieldItem& f);  // index clamped, 1 when out
// note: count the write as the area last written (assignments do, OPEN not).
void DrawDisplay(const OpenWindow& w, const DisplayItem& item, bool note = true);
void ShowField(const OpenWindow& w, const FieldItem& f);

// Editors. Each returns true when the field completed forward.
bool EditEntry(OpenWindow& w, int n, bool* alerted);
bool EditMenu(OpenWindow& w, int n, bool* alerted);
bool EditList(OpenWindow& w, int n, bool* alerted);
bool EditConfirm(OpenWindow& w, int n, bool* alerted);

}  // namespace screen::detail
