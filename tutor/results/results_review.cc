// RZAC, the credit results of one pupil for one sub-topic;
// REE2, the task results of one exercise; REE3, the detail of one task
// result. All three only read the results.
#include "tutor/results/results_review.h"

#include <string>
#include <string_view>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/catalogue/catalogue_pickers.h"
#include "tutor/classes/pupil_list.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/data/task_rules.h"
#include "tutor/files/statements.h"
#include "tutor/results/review_summary.h"
#include "tutor/results/review_windows.h"
#include "tutor/results/summary.h"

namespace results {

using namespace pc::literals;

namespace {

// Reads f by k with the buffer's key values; a record that cannot be read
// leaves the buffer cleared, so that its texts show blank.
void ReadOrClear(files::DataFile& f, const files::Key& k) {
  files::GET(f, k);
  if (files::ERRORCODE() != 0) f.ClearRecord();
}

// Cut or blank-padded to the width of its field in a list line.
std::string Fit(std::string_view text, int width) { return screen::Picture::Text(width).Format(text); }

std::string BoxLine() {
  const auto& box = data::State().BoxLine;
  return std::string(box.data(), box.size());
}

std::string VerdictText(bool passed) { return Fit(passed ? "ЗАЧТЕНО"_cp : "НЕЗАЧЕТ"_cp, 8); }

// The summary of one review: its list over the review's own file and the
// window YRTH, alive while the review runs.
struct SummaryList {
  explicit SummaryList(data::ReeFile& ree);
  void ShowHeader();
  lists::ListEngine engine;
  SummaryWindow screen;
};

lists::ListSettings SummarySettings(data::ReeFile& ree, SummaryList& list) {
  lists::ListSettings s;
  s.file = &ree;
  s.key = &ree.KUK;
  s.key_fields = {ree.KU};
  s.row_text = [&ree] {
    data::UPR.KU = ree.KU.get();
    ReadOrClear(data::UPR, data::UPR.UPRKA);
    return Fit(DateText(ree.DATA), 10) + BoxLine() + Fit(data::UPR.UNAZ.str(), 50) + BoxLine() +
           VerdictText(ree.REZZ == 1);
  };
  s.row_fields = SummaryRowFields();
  s.page_size = 4;
  s.scroll_rows = 4;
  s.scroll_cols = 73;
  s.take_result = [&ree] { data::State().CurExercise = ree.KU; };
  s.show_header = [&list] { list.ShowHeader(); };
  s.enter_action = REE2;
  return s;
}

SummaryList::SummaryList(data::ReeFile& ree) : engine(SummarySettings(ree, *this)) {
  BuildSummaryWindow(screen, engine);
}

void SummaryList::ShowHeader() {
  const data::ProgramState& st = data::State();
  data::SOS.KC = st.CurPupil;
  ReadOrClear(data::SOS, data::SOS.SOSKC);
  screen.pupil = data::SOS.FIO.str();
  data::TEM.KT = st.CurTopic;
  ReadOrClear(data::TEM, data::TEM.TEMK);
  screen.topic = data::TEM.TNAZ.str();
  data::PTE.KP = st.CurSubtopic;
  ReadOrClear(data::PTE, data::PTE.PTEKA);
  screen.subtopic = data::PTE.PNAZ.str();
}

// The task results of the pupil and exercise, for the run.
struct TaskList {
  TaskList();
  lists::ListEngine engine;
  TaskListWindow screen;
};

TaskList& Tasks();

lists::ListSettings TaskSettings() {
  lists::ListSettings s;
  s.file = &data::REZ;
  s.key = &data::REZ.UZK1;
  s.key_fields = {data::REZ.KC, data::REZ.KU, data::REZ.KZ};
  s.passes = [] {
    const data::ProgramState& st = data::State();
    return data::REZ.KC == st.CurPupil && data::REZ.KU == st.CurExercise;
  };
  s.row_text = [] {
    // A task no longer in the catalogue shows a blank title, not the
    // title of the task read before it.
    data::ZAD.KZ = data::REZ.KZ.get();
    ReadOrClear(data::ZAD, data::ZAD.ZADKA);
    return Fit(data::ZAD.NZAD.str(), 66) + BoxLine() + VerdictText(TaskCredited(data::REZ));
  };
  s.row_fields = TaskRowFields();
  s.page_size = 13;
  s.scroll_rows = 13;
  s.scroll_cols = 76;
  s.take_result = [] { data::State().CurTask = data::REZ.KZ; };
  s.show_header = [] {
    data::UPR.KU = data::State().CurExercise;
    ReadOrClear(data::UPR, data::UPR.UPRKA);
    Tasks().screen.exercise = data::UPR.UNAZ.str();
  };
  s.enter_action = REE3;
  return s;
}

TaskList::TaskList() : engine(TaskSettings()) { BuildTaskListWindow(screen, engine); }

TaskList& Tasks() {
  static TaskList list;
  return list;
}

// Any key closes it (F1 shows its help and goes on waiting).
void PlainView() {
  static PlainDetailWindow view;
  view.title = data::ZAD.NZAD.str();
  view.rule = data::PRA.PRAVILO(1).str();
  view.task_line = data::ZAD.PSCR.str();
  view.answer = data::REZ.PR1(1).str();
  view.correct = data::ZAD.PCDM(1).str();
  screen::OPEN(view.window);
  screen::ASK();
}

// Paints the line of category m (window row m + 4) in fore on back.
void PaintCategory(int m, int fore, int back) {
  screen::SETCOLOR(fore, back);
  screen::PAINT(m + 10, 2, 1, 78);
  screen::SETCOLOR();
}

// Up and Down choose the category whose name and correct marks stand in
// the lower panel; Esc closes.
void MarkingView() {
  static MarkingDetailWindow view;
  view.title = data::ZAD.NZAD.str();
  view.task_line = data::ZAD.PSCR.str();
  for (int m = 1; m <= data::kCategories; ++m)
    view.marks[static_cast<std::size_t>(m - 1)] = data::REZ.PR1(m).str();
  screen::OPEN(view.window);
  int selected = 1;  // SelectedCategory
  int previous = 1;
  for (;;) {
    PaintCategory(previous, 15, 7);
    previous = selected;
    view.category = data::ZAD.CHV(selected).str();
    view.correct = data::ZAD.PCDM(selected + 1).str();
    PaintCategory(selected, 15, 1);
    screen::ASK();
    switch (screen::KEYCODE()) {
      case pc::key::kUp:
        if (selected > 1) --selected;
        break;
      case pc::key::kDown:
        if (selected < data::kCategories) ++selected;
        break;
      case pc::key::kEsc:
        return;
      default:
        break;
    }
  }
}

}  // namespace

void RZAC() {
  data::ProgramState& st = data::State();
  st.BrowseAction = data::ActionNone;
  st.PickPupil = 1;
  classes::SOSGR();
  if (st.PickCancelled == 1) return;
  st.PickSubtopic = 1;
  catalogue::RAZT();
  if (st.PickCancelled == 1) return;

  ReviewSummary summary;
  summary.Build();
  SummaryList list(summary.file());
  screen::Procedure scope;  // YRTH closes before its list and file go
  list.engine.Run();
}

void REE2() {
  data::ProgramState& st = data::State();
  st.CurTask = 0;
  st.BrowseAction = data::ActionNone;
  screen::Procedure scope;
  Tasks().engine.Run();
}

void REE3() {
  screen::Procedure scope;
  const data::ProgramState& st = data::State();
  // The first result of that key value; blank where it cannot be read.
  data::REZ.KC = st.CurPupil;
  data::REZ.KU = st.CurExercise;
  data::REZ.KZ = st.CurTask;
  ReadOrClear(data::REZ, data::REZ.UZK);
  data::ZAD.KZ = st.CurTask;
  ReadOrClear(data::ZAD, data::ZAD.ZADKA);
  // No first rule (0) or no such rule page: the rule line shows blank.
  data::PRA.KPR = data::ZAD.KPR(1).get();
  ReadOrClear(data::PRA, data::PRA.PRAK);
  if (data::ZAD.VZ == data::KindMarking) {
    MarkingView();
  } else {
    PlainView();
  }
}

}  // namespace results
