// The key loop of a menu dialog: a window whose fields are two stop fields
// and a menu (the main menu, the exit confirmation, the results deletion).
// Each dialog is a setting of the one loop.
#pragma once

#include <functional>

#include "tutor/screen/types.h"
#include "tutor/screen/window.h"

namespace screen {

// What the dialog does after an item was picked.
enum class MenuStep {
  kStay,   // the next ACCEPT
  kLeave,  // the dialog returns
  kCancel  // as Esc: leave (after confirm_leave, where given)
};

struct MenuDialog {
  WindowDef* window = nullptr;
  Var choice;          // the menu's text variable; blanked when the window opens
  int menu_field = 3;  // fields 1 and 2 are the stop fields
  // At the top of every pass, before the ACCEPT (the main menu blanks its
  // choice and shows its title).
  std::function<void()> each_pass;
  // Asked on Esc in field 1, Ctrl+Esc and kCancel: true leaves, false puts
  // the menu back. Empty: these leave at once.
  std::function<bool()> confirm_leave;
  // The menu ended forward on item `choice` (CHOICE, from 1).
  std::function<MenuStep(int choice)> picked;
};

// Opens the window (the caller's Procedure closes it) and runs the dialog
// until it is left. Ctrl+Enter completes every field; Esc in field 2 goes
// to field 1, any other end of field 2 to the menu.
void RunMenuDialog(const MenuDialog& dialog);

}  // namespace screen
