/*
 * Builds the main menu, the exit confirmation and the area under the progress box as window
 * definitions. The two menu constructors set place and colour, draw the box and then add the
 * fields. The order of those calls counts: two stop fields come first, which gives the menu the
 * number 3 held in kMenuField.
 */
#include "tutor/shell/windows.h"

#include "pc/cp866.h"

namespace shell {

using namespace pc::literals;
using screen::Attr;

namespace {

constexpr uint8_t kWhiteOnBlue = Attr(15, 1);
constexpr uint8_t kWhiteOnCyan = Attr(15, 3);

// Row and column count from 1 inside the window: row 7 in a window at screen row 4 lands on screen
// row 10. Each text is padded to its width.
screen::MenuItemDef Item(int row, int col, int width, std::string_view text) {
  return {row, col, width, std::string(text), kWhiteOnBlue, kWhiteOnCyan};
}

}  // namespace

TgmenuWindow::TgmenuWindow() : def("TGMENU", 18, 51) {
  choice.fill(' ');
  def.At(4, 15).Colour(kWhiteOnBlue);
  screen::AddBox(def, {.rows = 18, .cols = 51, .colour = kWhiteOnBlue, .separators = {5, 11}});
  title = def.Display(3, 7, 40, kWhiteOnBlue);
  def.StopField();
  def.StopField();
  // The menu's order is that of CHOICE: "ВЫХОД В DOS" stands under the
  // first two items but comes last.
  def.MenuField(screen::Var(choice), {
                                         Item(7, 17, 19, "     УПРАЖНЕНИЯ    "_cp),
                                         Item(8, 17, 19, "       ЗАЧЕТ       "_cp),
                                         Item(13, 17, 19, " РЕЗУЛЬТАТЫ ЗАЧЕТА "_cp),
                                         Item(14, 17, 19, "  СПРАВОЧНИК ГРУПП "_cp),
                                         Item(15, 17, 19, "   СОСТАВ  ГРУПП   "_cp),
                                         Item(16, 17, 19, " СЛУЖЕБНЫЕ ФУНКЦИИ "_cp),
                                         Item(9, 17, 19, "    ВЫХОД В DOS    "_cp),
                                     });
}

TgmenuWindow& Tgmenu() {
  static TgmenuWindow w;
  return w;
}

ExiitWindow::ExiitWindow() : def("EXIIT", 7, 51) {
  choice.fill(' ');
  def.At(18, 15).Colour(kWhiteOnBlue);
  screen::AddBox(def, {.rows = 7, .cols = 51, .colour = kWhiteOnBlue, .separators = {5}});
  def.Text(3, 16, kWhiteOnBlue, "ПОДТВЕРЖДЕНИЕ ВЫХОДА..."_cp);
  def.StopField();
  def.StopField();
  // Leaving is the second item, so End followed by Enter exits.
  def.MenuField(screen::Var(choice), {
                                         Item(6, 4, 21, " ВОЗВРАТ В ПРОГРАММУ "_cp),
                                         Item(6, 29, 21, "     ВЫХОД В DOS     "_cp),
                                     });
}

ExiitWindow& Exiit() {
  static ExiitWindow w;
  return w;
}

screen::WindowDef& WaitWindow() {
  static screen::WindowDef w = [] {
    screen::WindowDef d({}, 8, 38);
    // Covers rows 10 to 17 and columns 22 to 59, which takes in the 30 columns of the bar from
    // column 26.
    d.At(10, 22).Colour(Attr(7, 1));
    return d;
  }();
  return w;
}

}  // namespace shell
