// The windows of the start-up and the main menu, as data. Each is built
// once, by the first call, and lives for the whole run (the menu fields
// are bound to the `choice` members, so the objects never move).
#pragma once

#include <array>

#include "tutor/screen/screen.h"

namespace shell {

// TGMENU: the main menu, 18 x 51 at row 4, column 15. Fields 1 and 2 are
// stop fields, field 3 the menu of seven items; the title is a display
// field at window row 3, column 7, 40 wide.
struct TgmenuWindow {
  static constexpr int kMenuField = 3;
  TgmenuWindow();
  TgmenuWindow(const TgmenuWindow&) = delete;
  TgmenuWindow& operator=(const TgmenuWindow&) = delete;
  screen::WindowDef def;
  screen::DisplayField title;
  std::array<char, 32> choice;  // the menu's variable
};
TgmenuWindow& Tgmenu();

// EXIIT: the exit confirmation, 7 x 51 at row 18, column 15; fields as in
// TGMENU, the menu with two items on window row 6.
struct ExiitWindow {
  static constexpr int kMenuField = 3;
  ExiitWindow();
  ExiitWindow(const ExiitWindow&) = delete;
  ExiitWindow& operator=(const ExiitWindow&) = delete;
  screen::WindowDef def;
  std::array<char, 32> choice;
};
ExiitWindow& Exiit();

// WaitWindow: 8 x 38 at row 10, column 22 in 7 on 1, without a name, texts
// or fields; it only saves what lies under the progress box.
screen::WindowDef& WaitWindow();

}  // namespace shell
