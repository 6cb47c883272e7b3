/*
 * Describes the exercise window in a static definition, built at the first opening and used again
 * by later ones, and opens it. The frame takes rows 1 to 22 and leaves rows 2 to 21, columns 2 to
 * 79, for twenty tasks. A credit test writes over part of the key legend, which works only once
 * the window is open.
 */
#include "tutor/exercise/exercise_screen.h"

#include <string>

#include "pc/cp866.h"
#include "tutor/screen/screen.h"

namespace exercise {

using namespace pc::literals;
namespace {

// At namespace scope: clang 14 fails on such a literal initialising a local.
constexpr std::string_view kBlock = "█"_cp;

screen::WindowDef BuildWindow() {
  using screen::Attr;
  const uint8_t frame = Attr(10, 3), key = Attr(13, 1), legend = Attr(14, 1);
  const std::string block(kBlock);
  screen::WindowDef w("", 25, 80);
  w.At(1, 1).Colour(Attr(1, 3));
  w.Text(1, 1, frame, block + screen::Run('\xDF', 78) + block);
  for (int r = 2; r <= 21; ++r) {
    w.Text(r, 1, frame, block);
    w.Text(r, 80, frame, block);
  }
  w.Text(22, 1, frame, block + screen::Run('\xDC', 78) + block);
  w.Area(23, 1, 3, 80, legend);
  w.Text(23, 2, key, "\x18\x1A\x1B\x19");
  w.Text(23, 6, legend, "-Перемещение курсора"_cp);
  w.Text(23, 30, key, "F1");
  w.Text(23, 32, legend, "-Помощь"_cp);
  w.Text(23, 43, key, "Esc");
  w.Text(23, 46, legend, "-проверка и выход"_cp);
  w.Text(23, 66, key, "Ctrl+Esc");
  w.Text(23, 74, legend, "-Выход"_cp);
  return w;
}

}  // namespace

void OpenExerciseScreen(bool credit_test) {
  static screen::WindowDef window = BuildWindow();
  screen::OPEN(window);
  if (credit_test) {
    screen::SETCOLOR(14, 1);
    // These 33 characters run from column 47 to column 79 and so cover the Ctrl+Esc entry as well;
    // the dash in column 46 stays.
    screen::SHOW(23, 47, "окончание выполнения задания     "_cp);
    screen::SETCOLOR();
  }
}

}  // namespace exercise
