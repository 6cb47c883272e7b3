// WARN: the warning that a group which still has pupils cannot be deleted.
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
  std::string_view end = {};
};

// The frame's horizontal lines: left corner or tee, then the right one.
constexpr std::string_view kSide = "║"_cp;
constexpr std::string_view kDouble = "═"_cp;
constexpr Line kTop{1, 1, "╔"_cp, "╗"_cp};
constexpr Line kMiddle{3, 1, "╠"_cp, "╣"_cp};
constexpr Line kBottom{12, 1, "╚"_cp, "╝"_cp};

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
    const std::string side = std::string(kSide) + std::string(39, ' ') + std::string(kSide);
    for (int r = 1; r <= 12; ++r) {
      const Line* edge = r == 1 ? &kTop : r == 3 ? &kMiddle : r == 12 ? &kBottom : nullptr;
      if (!edge) w.Text(r, 1, kText, side);
      else w.Text(r, 1, kText, std::string(edge->text) + Repeat(kDouble, 39) + std::string(edge->end));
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
