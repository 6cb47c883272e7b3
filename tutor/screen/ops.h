// The screen statements. Positions are absolute screen rows 1-25 and columns
// 1-80, clamped to the screen; areas running past an edge are cut there.
// The window statements refer to the open window (the top of the stack).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/screen/types.h"
#include "tutor/screen/window.h"

namespace screen {

// The start state: no window open (nothing restored), current colour not
// set, alert table empty, KEYCODE 0, warning beep on, no help file.
void ResetState();

// Windows and fields.
void OPEN(WindowDef& w);
void CLOSE(WindowDef& w);
void ACCEPT();
void SELECT(int field);  // absolute or relative (kCurrentField, kFieldBefore)
void SELECT();           // the completing flag: the fields complete without keys
int FIELD();
int NEXTFIELD();
int CHOICE();
void UPDATE();
void UPDATE(int field);
void UPDATE(int first, int last);
void DISPLAY();
void DISPLAY(int field);
void DISPLAY(int first, int last);
int ROW();  // the cursor's
int ROW(int field);
int COL();
int COL(int field);
int ROWS();  // the open window's (25 without a size or a window)
int ROWS(int field);
int COLS();
int COLS(int field);

// Direct writes.
void SHOW(int row, int col, std::string_view cp866);
void SHOW(int row, int col, std::string_view cp866, Picture pic);
void SHOW(int row, int col, long value, Picture pic);
void READSCREEN(int row, int col, Var var, Picture pic);
void BLANK();
void BLANK(int row, int col, int rows, int cols);
void PAINT(int row, int col, int rows, int cols);
void SCROLL(int row, int col, int rows, int cols, std::optional<int> count = {});
// SETCOLOR() unsets the current colour; fore alone gives background 0,
// background alone foreground 7.
void SETCOLOR(std::optional<int> fore = {}, std::optional<int> back = {},
              std::optional<int> border = {});
// The current colour byte, or -1 when not set.
int CurrentColour();
void SETCURSOR();
void SETCURSOR(int row, int col);
int CELLFORE(int row, int col);  // +16 when the cell blinks
int CELLBACK(int row, int col);

// Keyboard and sound.
void ASK();
int KEYBOARD();
int KEYCODE();
void ALERT();
void ALERT(int key);
void ALERT(int low, int high);
// Before every ACCEPT of a list, menu or form: the alert-key table emptied,
// then Ctrl+Esc and Ctrl+Enter armed.
void ArmExitKeys();
// Ctrl+Enter outside a list field: UPDATE all fields, SELECT the current
// field, then SELECT without a field, so that the following ACCEPTs complete
// field after field.
void CompleteAllFields();
void BEEP();
void BEEP(int hz, int hundredths = 16);
// The beep for a refused key (150 Hz, 16 hundredths) unless switched off.
void WarningBeep();

// Every key wait (ASK and the editors) calls the hook before it reads a key.
void SetKeyWaitHook(std::function<void()> hook);

// The stop screen; returns after Enter or Ctrl+Enter, throws ProgramExit{0}
// with the message after Esc, Ctrl+Esc or Ctrl+Q.
void STOP(std::string_view cp866_message);
// The text shown after "Program Stop  " in the stop screen's title.
extern const std::string_view kVersion;

// Names the help file (a DOS or host path) and optionally a help window used
// when neither the field nor the open window has a name.
void HELP(std::string_view file, std::string_view window = {});

// The fatal-error report: a window titled "Program Halt" with the lines
// (code page 866) and a wait for one key.
void ShowHaltReport(const std::vector<std::string>& lines);

// The screen area last written or edited, by which a window without a fixed
// place is put (row, column, width).
struct LastArea {
  int row, col, width;
};
LastArea LastWritten();

}  // namespace screen
