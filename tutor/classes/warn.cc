#include "tutor/classes/warn.h"

#include <string>

#include "pc/cp866.h"
#include "tutor/classes/frames.h"
#include "tutor/data/program_state.h"
#include "tutor/screen/screen.h"

namespace classes {

using namespace pc::literals;

namespace {

constexpr uint8_t kText = screen::Attr(15, 4);

struct Line {
  int row, col;
  std::string_view text;
};

constexpr Line kLines[] = {
    {2, 18, "ВНИМАНИЕ!"_cp},
    {4, 8, "Удалить выбранную Вами запись"_cp},
    {5, 17, "НЕВОЗМОЖНО,"_cp},
    {6, 7, "так как на нее ссылаются записи"_cp},
    {7, 14, "из других файлов."_cp},
    {8, 6, "Чтобы удаление этой записи стало"_cp},
    {9, 6, "возможным, необходимо удалить ВСЕ"_cp},
    {10, 10, "записи, связанные с этой!"_cp},
};

// No fixed place: it is put next to the area last written, the highlighted
// list line.
screen::WindowDef& Window() {
  static screen::WindowDef w = [] {
    screen::WindowDef w("WARN", 12, 41);
    w.Colour(screen::Attr(7, 1));
    const std::string side = std::string("║"_cp) + std::string(39, ' ') + std::string("║"_cp);
    for (int r = 1; r <= 12; ++r) {
      std::string_view left = r == 1 ? "╔"_cp : r == 3 ? "╠"_cp : r == 12 ? "╚"_cp : ""_cp;
      std::string_view right = r == 1 ? "╗"_cp : r == 3 ? "╣"_cp : r == 12 ? "╝"_cp : ""_cp;
      if (left.empty()) w.Text(r, 1, kText, side);
      else w.Text(r, 1, kText, std::string(left) + Repeat("═"_cp, 39) + std::string(right));
    }
    for (const Line& l : kLines) w.Text(l.row, l.col, kText, l.text);
    return w;
  }();
  return w;
}

}  // namespace

void WARN() {
  screen::Procedure scope;
  screen::OPEN(Window());
  screen::ASK();
  screen::CLOSE(Window());
  data::State().BrowseAction = data::ActionNone;
}

}  // namespace classes
