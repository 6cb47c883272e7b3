// The window of the results deletion, as data. Built once by the first
// call; the menu field is bound to `choice`, so the object never moves.
#pragma once

#include <array>

#include "tutor/screen/screen.h"

namespace results {

// SERV: 15 x 51 at row 6, column 15 in 15 on 1. Fields 1 and 2 are stop
// fields, field 3 the menu " НЕТ " / "  ДА  " on window row 13.
struct ServWindow {
  static constexpr int kMenuField = 3;
  static constexpr int kKeep = 1;
  static constexpr int kDelete = 2;
  ServWindow();
  ServWindow(const ServWindow&) = delete;
  ServWindow& operator=(const ServWindow&) = delete;
  screen::WindowDef def;
  std::array<char, 32> choice;  // the menu's variable
};
ServWindow& Serv();

}  // namespace results
