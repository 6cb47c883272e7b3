#include "tutor/results/review_windows.h"

#include <string>
#include <string_view>

#include "pc/cp866.h"

namespace results {

using namespace pc::literals;

namespace {

constexpr uint8_t kFrameColour = screen::Attr(14, 7);  // the windows' own colour
constexpr uint8_t kHeading = screen::Attr(0, 7);
constexpr uint8_t kName = screen::Attr(11, 7);

// One row of frame characters across a window: 0x00 in every other cell, so
// that what the window paints there stays.
class FrameRow {
 public:
  explicit FrameRow(int cols) : cells_(static_cast<std::size_t>(cols), '\0') {}
  // ch is one code page 866 character.
  FrameRow& At(int col, std::string_view ch) {
    cells_[static_cast<std::size_t>(col - 1)] = ch[0];
    return *this;
  }
  FrameRow& Across(int from, int to, std::string_view ch) {
    for (int c = from; c <= to; ++c) At(c, ch);
    return *this;
  }
  const std::string& cells() const { return cells_; }

 private:
  std::string cells_;
};

constexpr int kCols = 80;

// "║" in the first and the last column.
FrameRow Sides() {
  FrameRow row(kCols);
  row.At(1, "║"_cp).At(kCols, "║"_cp);
  return row;
}
// The double line across: `left`, "═", `right`.
FrameRow Double(std::string_view left, std::string_view right) {
  FrameRow row(kCols);
  row.At(1, left).Across(2, kCols - 1, "═"_cp).At(kCols, right);
  return row;
}
// A row of the inner box: `left`, `fill` up to `right`, with `inner` at
// each column of `at`.
FrameRow Box(std::string_view left, std::string_view fill, std::string_view inner,
             std::string_view right, std::initializer_list<int> at) {
  FrameRow row = Sides();
  row.At(2, left).Across(3, kCols - 2, fill).At(kCols - 1, right);
  for (int c : at) row.At(c, inner);
  return row;
}

void Row(screen::WindowDef& w, int row, const FrameRow& cells) { w.Text(row, 1, kFrameColour, cells.cells()); }

// The single-line box of a results list inside the window's side frame:
// its top on `top`, the headings' row, the line under them, the list lines
// and its bottom, with a column line at each of `inner`.
void ListBox(screen::WindowDef& w, int top, int first_line, int last_line, std::initializer_list<int> inner) {
  Row(w, top, Box("┌"_cp, "─"_cp, "┬"_cp, "┐"_cp, inner));
  FrameRow headings = Sides();
  headings.At(2, "│"_cp).At(kCols - 1, "│"_cp);
  for (int c : inner) headings.At(c, "│"_cp);
  Row(w, top + 1, headings);
  Row(w, top + 2, Box("├"_cp, "─"_cp, "┼"_cp, "┤"_cp, inner));
  for (int r = first_line; r <= last_line; ++r) Row(w, r, Sides().At(2, "│"_cp).At(kCols - 1, "│"_cp));
  Row(w, last_line + 1, Box("└"_cp, "─"_cp, "┴"_cp, "┘"_cp, inner));
}

}  // namespace

std::vector<lists::RowField> SummaryRowFields() { return {{6, 10}, {18, 1}, {19, 50}, {69, 1}, {71, 8}}; }

void BuildSummaryWindow(SummaryWindow& out, lists::ListEngine& engine) {
  out.window = screen::WindowDef("YRTH", 15, kCols);
  screen::WindowDef& w = out.window;
  w.At(1, 1).Colour(kFrameColour);
  // The first list line, under the date, the name and the verdict: the
  // list's fields take their colour from these cells.
  w.Area(9, 6, 1, 11, kHeading);
  w.Area(9, 19, 1, 1, kHeading);
  w.Area(9, 71, 1, 1, kHeading);

  Row(w, 1, Double("╔"_cp, "╗"_cp));
  w.Text(1, 32, kFrameColour, " РЕЗУЛЬТАТЫ ЗАЧЕТА "_cp);
  for (int r : {2, 3, 4, 14}) Row(w, r, Sides());
  Row(w, 5, Double("╠"_cp, "╣"_cp));
  ListBox(w, 6, 9, 12, {18, 69});
  Row(w, 15, Double("╚"_cp, "╝"_cp));

  w.Text(2, 16, kHeading, "ФАМИЛИЯ"_cp);
  w.Text(2, 23, kHeading, ":");
  w.Text(7, 3, kHeading, "Дата выполнения"_cp);
  w.Text(7, 35, kHeading, "Название упражнения"_cp);
  w.Text(7, 70, kHeading, "РЕЗУЛЬТАТ"_cp);
  w.Text(14, 23, kFrameColour, lists::PickPrompt());
  out.pupil = w.Display(2, 26, 40, kName);
  out.topic = w.Display(3, 16, 50, kName);
  out.subtopic = w.Display(4, 16, 50, kName);
  engine.AddFields(w, 9, 6, kReviewBarColour);
}

std::vector<lists::RowField> TaskRowFields() { return {{3, 66}, {69, 1}, {71, 8}}; }

void BuildTaskListWindow(TaskListWindow& out, lists::ListEngine& engine) {
  out.window = screen::WindowDef("SDVS", 21, kCols);
  screen::WindowDef& w = out.window;
  w.At(5, 1).Colour(kFrameColour);
  w.Area(6, 3, 1, 1, kHeading);
  w.Area(6, 71, 1, 1, kHeading);

  Row(w, 1, Sides());
  Row(w, 2, Double("╠"_cp, "╣"_cp));
  ListBox(w, 3, 6, 18, {69});
  Row(w, 20, Sides());
  Row(w, 21, Double("╚"_cp, "╝"_cp));

  w.Text(4, 33, kHeading, "ЗАДАНИЕ"_cp);
  w.Text(4, 70, kHeading, "РЕЗУЛЬТАТ"_cp);
  w.Text(20, 23, kFrameColour, lists::PickPrompt());
  out.exercise = w.Display(1, 20, 50, kName);
  engine.AddFields(w, 6, 3, kReviewBarColour);
}

PlainDetailWindow::PlainDetailWindow() : window("SDDS", 19, kCols) {
  screen::WindowDef& w = window;
  w.At(7, 1).Colour(kFrameColour);
  w.Area(2, 11, 1, 63, kHeading);
  for (int r = 1; r <= 12; ++r) Row(w, r, Sides());
  Row(w, 13, Double("╚"_cp, "╝"_cp));
  w.Text(1, 33, kHeading, "НАЗВАНИЕ ЗАДАНИЯ"_cp);
  w.Text(3, 32, kHeading, "ПРАВИЛО ДЛЯ ЗАДАНИЯ"_cp);
  w.Text(6, 30, kHeading, "ПРЕДЛОЖЕНИЕ ДЛЯ РАБОТЫ"_cp);
  w.Text(8, 35, kHeading, "ОТВЕТ УЧЕНИКА"_cp);
  w.Text(10, 33, kHeading, "ПРАВИЛЬНЫЙ ОТВЕТ"_cp);
  title = w.Display(2, 11, 60, kHeading);
  rule = w.Display(4, 3, 76, kHeading);
  task_line = w.Display(7, 2, 78, screen::Attr(14, 3));
  answer = w.Display(9, 2, 78, screen::Attr(15, 3));
  correct = w.Display(11, 2, 78, screen::Attr(14, 3));
}

MarkingDetailWindow::MarkingDetailWindow() : window("SDDS", 18, kCols) {
  screen::WindowDef& w = window;
  w.At(7, 1).Colour(kFrameColour);
  // The lower panel is cyan.
  w.Area(15, 2, 3, 78, screen::Attr(15, 3));
  for (int r = 1; r <= 17; ++r)
    if (r != 14) Row(w, r, Sides());
  Row(w, 14, Double("╠"_cp, "╣"_cp));
  Row(w, 18, Double("╚"_cp, "╝"_cp));
  w.Text(1, 3, kHeading, "НАЗВАНИЕ ЗАДАНИЯ"_cp);
  w.Text(2, 30, kHeading, "ПРЕДЛОЖЕНИЕ ДЛЯ РАБОТЫ"_cp);
  w.Text(4, 34, kHeading, "ОТВЕТЫ УЧЕНИКА"_cp);
  w.Text(15, 22, screen::Attr(0, 3), "ЧТО НУЖНО БЫЛО ВЫДЕЛИТЬ"_cp);
  w.Text(16, 33, screen::Attr(0, 3), "ПРАВИЛЬНЫЙ ОТВЕТ"_cp);
  title = w.Display(1, 20, 60, kHeading);
  task_line = w.Display(3, 2, 78, screen::Attr(14, 7));
  for (int m = 1; m <= 9; ++m)
    marks[static_cast<std::size_t>(m - 1)] = w.Display(m + 4, 2, 78, screen::Attr(15, 7));
  category = w.Display(15, 46, 15, screen::Attr(10, 3));
  correct = w.Display(17, 2, 78, screen::Attr(14, 3));
}

}  // namespace results
