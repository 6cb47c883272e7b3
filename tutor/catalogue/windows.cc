/*
 * Turns a CatalogueLayout into a finished window for one of the catalogue lists and supplies the
 * settings and header texts they share. BuildWindow draws the frame row by row and then adds the
 * legend, the display fields and the engine's list lines. The header and title functions fill
 * those fields later, while a list is shown. ShowTopicHeader also reads a topic into the shared
 * TEM buffer and so replaces the record held there.
 */
#include "tutor/catalogue/windows.h"

#include <string>

#include "pc/cp866.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"

namespace catalogue {

using namespace pc::literals;

namespace {

const uint8_t kWindowColour = screen::Attr(0, 7);
const uint8_t kFrameColour = screen::Attr(14, 7);
const uint8_t kLegendColour = screen::Attr(14, 1);
const uint8_t kTitleColour = screen::Attr(15, 7);
const uint8_t kHeaderColour = screen::Attr(11, 7);
const uint8_t kBarColour = screen::Attr(15, 5);

constexpr int kTitleWidth = 40;
constexpr int kHeaderWidth = 50;

// One frame line: its inside is 0x00 cells (left as they are, so the fields
// and the legend keep their colours) except where a frame character stands.
using Line = std::vector<std::string_view>;

// Each cell is one CP866 byte, so a joined line is exactly as long as the window is wide.
std::string Join(const Line& cells) {
  std::string out;
  for (std::string_view c : cells) out += c;
  return out;
}

}  // namespace

lists::ListSettings CatalogueSettings() {
  lists::ListSettings s;
  s.cached = true;
  s.text_width = 50;
  s.page_size = 6;
  s.scroll_rows = 6;
  // The 50 characters of text and one blank on each side.
  s.scroll_cols = 52;
  return s;
}

void BuildWindow(const CatalogueLayout& l, lists::ListEngine& engine, CatalogueWindow& cw) {
  cw.window = screen::WindowDef(l.name, l.rows, l.cols);
  cw.headers.clear();
  screen::WindowDef& w = cw.window;
  w.At(l.top, l.left).Colour(kWindowColour);
  w.Area(l.legend_row, 2, 1, l.cols - 2, kLegendColour);

  // The explicit length matters: without it the view would end at the zero byte and be empty, and
  // the frame characters after it would slide left.
  const std::string_view keep("\0", 1);
  for (int r = 1; r <= l.rows; ++r) {
    Line cells(static_cast<std::size_t>(l.cols), keep);
    // Columns count from 1 as in the layout, cells from 0.
    auto at = [&](int c) -> std::string_view& { return cells[static_cast<std::size_t>(c - 1)]; };
    auto across = [&](int from, int to, std::string_view left, std::string_view fill, std::string_view right) {
      at(from) = left;
      for (int c = from + 1; c < to; ++c) at(c) = fill;
      at(to) = right;
    };
    if (r == 1) {
      across(1, l.cols, "╔"_cp, "═"_cp, "╗"_cp);
    } else if (r == l.rows) {
      across(1, l.cols, "╚"_cp, "═"_cp, "╝"_cp);
    } else if (r == l.separator) {
      across(1, l.cols, "╠"_cp, "═"_cp, "╣"_cp);
    } else {
      at(1) = at(l.cols) = "║"_cp;
      // The box rows lie between the outer sides set just above, so these calls fill only the
      // cells from box_left to box_right.
      if (r == l.box_top) across(l.box_left, l.box_right, "┌"_cp, "─"_cp, "┐"_cp);
      else if (r == l.box_bottom) across(l.box_left, l.box_right, "└"_cp, "─"_cp, "┘"_cp);
      else if (r > l.box_top && r < l.box_bottom) at(l.box_left) = at(l.box_right) = "│"_cp;
    }
    w.Text(r, 1, kFrameColour, Join(cells));
  }

  const std::string_view legend[6] = {"INS-"_cp,   "Добавить"_cp, "DEL-"_cp,
                                       "Удалить"_cp, "ENTER-"_cp,   "Изменить"_cp};
  for (int i = 0; i < 6; ++i) w.Text(l.legend_row, l.legend_cols[static_cast<std::size_t>(i)], kLegendColour, legend[i]);

  cw.title = w.Display(2, l.title_col, kTitleWidth, kTitleColour);
  for (int r : l.header_rows) cw.headers.push_back(w.Display(r, 4, kHeaderWidth, kHeaderColour));
  // For TEMT the box spans rows 4 to 11, so the lines take rows 5 to 10, the six of page_size.
  engine.AddFields(w, l.box_top + 1, l.box_left + 1, kBarColour);
}

void ShowTopicHeader(screen::DisplayField& field) {
  data::TEM.KT = data::State().CurTopic;
  files::GET(data::TEM, data::TEM.TEMK);
  // Keeps the name of an earlier topic out of the header when CurTopic has no record.
  if (files::ERRORCODE() != 0) data::TEM.ClearRecord();
  field = data::TEM.TNAZ;
}

void ShowTitle(screen::DisplayField& field, int n) {
  field = screen::Center(data::ZAG.ZAGOL(n), kTitleWidth);
}

}  // namespace catalogue
