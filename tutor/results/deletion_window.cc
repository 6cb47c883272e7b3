/*
 * Lays out the deletion warning and its two-answer menu as a window definition, which the SERV
 * dialog runs and whose picked item decides whether REZ is emptied.
 */
#include "tutor/results/deletion_window.h"

#include <string>

#include "pc/cp866.h"

namespace results {

using namespace pc::literals;
using screen::Attr;

namespace {

constexpr int kRows = 15;
constexpr int kWidth = 51;
constexpr uint8_t kWhiteOnBlue = Attr(15, 1);
constexpr uint8_t kWhiteOnCyan = Attr(15, 3);
constexpr uint8_t kYellowOnBlue = Attr(14, 1);

screen::MenuItemDef Item(int col, int width, std::string_view text) {
  return {13, col, width, std::string(text), kWhiteOnBlue, kWhiteOnCyan};
}

}  // namespace

ServWindow::ServWindow() : def("SERV", kRows, kWidth) {
  choice.fill(' ');
  def.At(6, 15).Colour(kWhiteOnBlue);
  screen::AddBox(def, {.rows = kRows, .cols = kWidth, .colour = kWhiteOnBlue, .separators = {5, 9}});
  def.Text(3, 13, kWhiteOnBlue, "УДАЛЕНИЕ РЕЗУЛЬТАТОВ РАБОТЫ"_cp);
  def.Text(6, 22, kYellowOnBlue, "ВНИМАНИЕ"_cp);
  def.Text(6, 30, kYellowOnBlue, "!"_cp);
  def.Text(7, 5, kYellowOnBlue, "Этот пункт головного меню удалит результаты"_cp);
  // One sentence written in four pieces, each right after the one before.
  def.Text(8, 5, kYellowOnBlue, "тестирования"_cp);
  // Each column follows from the length before it: 5 + 12 letters gives 17, and 18 + 29 gives 47
  // for the full stop.
  def.Text(8, 17, kYellowOnBlue, ","_cp);
  def.Text(8, 18, kYellowOnBlue, " которые были накоплены ранее"_cp);
  def.Text(8, 47, kYellowOnBlue, "."_cp);
  def.Text(11, 14, kWhiteOnBlue, "Вы хотите удалить данные"_cp);
  def.Text(11, 38, kWhiteOnBlue, "?"_cp);
  // The two stop fields come first so that the menu is field 3, as kMenuField says.
  def.StopField();
  def.StopField();
  // Item order sets the choice number: " НЕТ " is kKeep (1), "  ДА  " is kDelete (2). Swapped, "
  // НЕТ " would delete.
  def.MenuField(screen::Var(choice), {Item(19, 5, " НЕТ "_cp), Item(28, 6, "  ДА  "_cp)});
}

ServWindow& Serv() {
  static ServWindow w;
  return w;
}

}  // namespace results
