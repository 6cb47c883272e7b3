// The windows of the results review: the summary YRTH, the task results
// SDVS and the two views of the task detail SDDS. Rows and columns in the
// builders are window rows and columns.
#pragma once

#include <array>

#include "tutor/lists/list_engine.h"
#include "tutor/screen/screen.h"

namespace results {

// YRTH: 15 x 80 at row 1, column 1; the four list lines on rows 9 to 12.
struct SummaryWindow {
  screen::WindowDef window;
  screen::DisplayField pupil, topic, subtopic;
};
// Builds it into `out` with the engine's fields (list field at column 6).
// The engine keeps the window's address: `out` must stay in place.
void BuildSummaryWindow(SummaryWindow& out, lists::ListEngine& engine);
// The list line's display fields: date, separator, name, separator, verdict.
std::vector<lists::RowField> SummaryRowFields();

// SDVS: 21 x 80 at screen row 5, below the summary's first four rows; the
// thirteen list lines on window rows 6 to 18.
struct TaskListWindow {
  screen::WindowDef window;
  screen::DisplayField exercise;
};
void BuildTaskListWindow(TaskListWindow& out, lists::ListEngine& engine);
// Title, separator, verdict.
std::vector<lists::RowField> TaskRowFields();

// SDDS for tasks of every kind but marking: 19 x 80 at screen row 7.
struct PlainDetailWindow {
  PlainDetailWindow();
  screen::WindowDef window;
  screen::DisplayField title, rule, task_line, answer, correct;
};

// SDDS for a marking task: 18 x 80 at screen row 7; the pupil's marks of
// categories 1 to 9 on window rows 5 to 13.
struct MarkingDetailWindow {
  MarkingDetailWindow();
  screen::WindowDef window;
  screen::DisplayField title, task_line, category, correct;
  std::array<screen::DisplayField, 9> marks;
};

}  // namespace results
