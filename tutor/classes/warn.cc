// WARN: the warning that a group which still has pupils cannot be deleted.
#include "tutor/classes/warn.h"

#include "pc/cp866.h"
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

// Rows and columns count from the window's own corner, since its place on the screen varies. A
// text must stay within columns 2-40: the longest, on row 9, has 33 characters and fills columns
// 6-38.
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
    // The whole inside is red: the blanks are the frame's.
    screen::AddBox(w, {.rows = 12, .cols = 41, .colour = kText, .separators = {3}});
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
