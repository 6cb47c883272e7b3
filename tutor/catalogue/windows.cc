/*
 * Draws the window of a catalogue list from its layout and fills the fields above the list.
 * BuildWindow has to come first: it creates the title and header fields that ShowTitle and
 * ShowTopicHeader write to, and adds the engine's list fields. The texts shown come from the
 * shared ZAG and TEM records.
 */
#include "tutor/catalogue/windows.h"

#include <string>

#include "pc/cp866.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"

namespace catalogue {

using namespace pc::literals;

namespace {

const uint8_t kTitleColour = screen::Attr(15, 7);

constexpr int kTitleWidth = 40;
constexpr int kHeaderWidth = 50;

}  // namespace

lists::ListSettings CatalogueSettings() {
  lists::ListSettings s;
  s.cached = true;
  s.text_width = 50;
  s.page_size = 6;
  s.scroll_rows = 6;
  s.scroll_cols = 52;
  return s;
}

void BuildWindow(const CatalogueLayout& l, lists::ListEngine& engine, CatalogueWindow& cw) {
  const lists::ListFrame& f = l.frame;
  cw.window = screen::WindowDef(l.name, f.rows, f.cols);
  // Without this a second build into the same object would keep the old header fields ahead of the
  // new ones.
  cw.headers.clear();
  screen::WindowDef& w = cw.window;
  w.At(l.top, l.left).Colour(lists::kListText);
  w.Area(l.legend_row, 2, 1, f.cols - 2, lists::kListLegend);
  lists::AddListFrame(w, f);

  const std::string_view legend[6] = {"INS-"_cp,   "Добавить"_cp, "DEL-"_cp,
                                       "Удалить"_cp, "ENTER-"_cp,   "Изменить"_cp};
  for (int i = 0; i < 6; ++i)
    w.Text(l.legend_row, l.legend_cols[static_cast<std::size_t>(i)], lists::kListLegend, legend[i]);

  cw.title = w.Display(2, l.title_col, kTitleWidth, kTitleColour);
  for (int r : l.header_rows) cw.headers.push_back(w.Display(r, 4, kHeaderWidth, lists::kListName));
  engine.AddFields(w, f.box_top + 1, f.box_left + 1, lists::kListBar);
}

void ShowTopicHeader(screen::DisplayField& field) {
  data::TEM.KT = data::State().CurTopic;
  files::GET(data::TEM, data::TEM.TEMK);
  // Otherwise the field would show whatever name the buffer still held.
  if (files::ERRORCODE() != 0) data::TEM.ClearRecord();
  field = data::TEM.TNAZ;
}

void ShowTitle(screen::DisplayField& field, int n) {
  field = screen::Center(data::ZAG.ZAGOL(n), kTitleWidth);
}

}  // namespace catalogue
