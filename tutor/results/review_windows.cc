#include "tutor/results/review_windows.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/cp866.h"
#include "tutor/lists/list_window.h"

namespace results {

using namespace pc::literals;

namespace {

constexpr uint8_t kFrameColour = lists::kListFrame;  // the windows' own colour
constexpr uint8_t kHeading = lists::kListText;
constexpr uint8_t kName = lists::kListName;

constexpr int kCols = 80;

// The double frame across the whole width, from window row 1 to `rows`; a
// window that goes on from the one above it has no top line.
void Frame(screen::WindowDef& w, int rows, std::vector<int> separators, bool open_top = false) {
  screen::AddBox(w, {.rows = rows,
                     .cols = kCols,
                     .colour = kFrameColour,
                     .separators = std::move(separators),
                     .inside = '\0',
                     .open_top = open_top});
}

// The single-line box of a results list inside the window's side frame:
// its top on `top`, the headings' row, the line under them, the list lines
// and its bottom, with a column line down the headings at each of `inner`.
void ListBox(screen::WindowDef& w, int top, int last_line, std::initializer_list<int> inner) {
  const int bottom = last_line + 1;
  screen::AddBox(w, {.row = top,
                     .col = 2,
                     .rows = bottom - top + 1,
                     .cols = kCols - 2,
                     .colour = kFrameColour,
                     .line = screen::Line::kSingle,
                     .separators = {top + 2},
                     .inside = '\0'});
  for (int c : inner) {
    w.Text(top, c, kFrameColour, "┬"_cp);
    w.Text(top + 1, c, kFrameColour, "│"_cp);
    w.Text(top + 2, c, kFrameColour, "┼"_cp);
    w.Text(bottom, c, kFrameColour, "┴"_cp);
  }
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

  Frame(w, 15, {5});
  w.Text(1, 32, kFrameColour, " РЕЗУЛЬТАТЫ ЗАЧЕТА "_cp);
  ListBox(w, 6, 12, {18, 69});

  w.Text(2, 16, kHeading, "ФАМИЛИЯ"_cp);
  w.Text(2, 23, kHeading, ":");
  w.Text(7, 3, kHeading, "Дата выполнения"_cp);
  w.Text(7, 35, kHeading, "Название упражнения"_cp);
  w.Text(7, 70, kHeading, "РЕЗУЛЬТАТ"_cp);
  w.Text(14, 23, kFrameColour, lists::PickPrompt());
  out.pupil = w.Display(2, 26, 40, kName);
  out.topic = w.Display(3, 16, 50, kName);
  out.subtopic = w.Display(4, 16, 50, kName);
  engine.AddFields(w, 9, 6, lists::kListBar);
}

std::vector<lists::RowField> TaskRowFields() { return {{3, 66}, {69, 1}, {71, 8}}; }

void BuildTaskListWindow(TaskListWindow& out, lists::ListEngine& engine) {
  out.window = screen::WindowDef("SDVS", 21, kCols);
  screen::WindowDef& w = out.window;
  w.At(5, 1).Colour(kFrameColour);
  w.Area(6, 3, 1, 1, kHeading);
  w.Area(6, 71, 1, 1, kHeading);

  Frame(w, 21, {2}, true);
  ListBox(w, 3, 18, {69});

  w.Text(4, 33, kHeading, "ЗАДАНИЕ"_cp);
  w.Text(4, 70, kHeading, "РЕЗУЛЬТАТ"_cp);
  w.Text(20, 23, kFrameColour, lists::PickPrompt());
  out.exercise = w.Display(1, 20, 50, kName);
  engine.AddFields(w, 6, 3, lists::kListBar);
}

PlainDetailWindow::PlainDetailWindow() : window("SDDS", 19, kCols) {
  screen::WindowDef& w = window;
  w.At(7, 1).Colour(kFrameColour);
  w.Area(2, 11, 1, 63, kHeading);
  // The frame ends on row 13; the rows under it are the window's own.
  Frame(w, 13, {}, true);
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
  Frame(w, 18, {14}, true);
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
