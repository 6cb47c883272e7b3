// TEMT, RAZT and UPRT: the three catalogue lists, each a setting of the
// one list engine.
#include "tutor/catalogue/catalogue_pickers.h"

#include <utility>

#include "tutor/catalogue/windows.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"

namespace catalogue {

namespace {

// One catalogue list for the run: its engine and its window.
struct CatalogueList {
  CatalogueList(lists::ListSettings settings, const CatalogueLayout& layout)
      : engine(std::move(settings)) {
    // Both members are already constructed when the body runs, so BuildWindow can fill them in.
    BuildWindow(layout, engine, screen);
  }
  lists::ListEngine engine;
  CatalogueWindow screen;
};

// The show_header callbacks call these functions to reach their own window. They may run only once
// the static list is built: a call during its construction would re-enter the initialisation of
// the same static, which is undefined.
CatalogueList& Topics();
CatalogueList& Subtopics();
CatalogueList& Exercises();

CatalogueList& Topics() {
  static CatalogueList list(
      [] {
        lists::ListSettings s = CatalogueSettings();
        s.file = &data::TEM;
        s.key = &data::TEM.TEMK;
        s.key_fields = {data::TEM.KT};
        s.row_text = [] { return data::TEM.TNAZ.str(); };
        s.pick_flag = &data::State().PickTopic;
        s.take_result = [] { data::State().CurTopic = data::TEM.KT; };
        s.prompt = {{24, 12, 57, lists::PickPrompt()}};
        s.show_header = [] { ShowTitle(Topics().screen.title, 1); };
        // Topics is the only list to set this; it is also the list that runs first, whether the
        // user enters by TEMT, RAZT or UPRT.
        s.clear_cancelled = true;
        return s;
      }(),
      CatalogueLayout{.name = "TEMT",
                      .top = 13,
                      .left = 11,
                      .frame = {.rows = 13, .cols = 59, .separator = 3,
                                .box_top = 4, .box_bottom = 11, .box_left = 4, .box_right = 57},
                      .title_col = 11,
                      .header_rows = {},
                      .legend_row = 12,
                      .legend_cols = {7, 11, 24, 28, 40, 46}});
  return list;
}

CatalogueList& Subtopics() {
  static CatalogueList list(
      [] {
        lists::ListSettings s = CatalogueSettings();
        s.file = &data::PTE;
        s.key = &data::PTE.PTEK;
        s.key_fields = {data::PTE.KT, data::PTE.KP};
        // CurTopic is what the topic list's take_result stored, so RAZT has to run that picker
        // before this list.
        s.passes = [] { return data::PTE.KT == data::State().CurTopic; };
        s.row_text = [] { return data::PTE.PNAZ.str(); };
        s.pick_flag = &data::State().PickSubtopic;
        s.take_result = [] { data::State().CurSubtopic = data::PTE.KP; };
        s.prompt = {{24, 14, 54, lists::PickPrompt()}};
        s.show_header = [] {
          CatalogueWindow& w = Subtopics().screen;
          ShowTopicHeader(w.headers[0]);
          ShowTitle(w.title, 3);
        };
        return s;
      }(),
      CatalogueLayout{.name = "RAZT",
                      .top = 12,
                      .left = 13,
                      .frame = {.rows = 14, .cols = 56, .separator = 4,
                                .box_top = 5, .box_bottom = 12, .box_left = 2, .box_right = 55},
                      .title_col = 9,
                      .header_rows = {3},
                      .legend_row = 13,
                      .legend_cols = {5, 9, 23, 27, 39, 45}});
  return list;
}

// In the credit test an exercise with ZACH 0 is left out, in training one
// with ZACH 1; any other value is offered in both.
bool Offered() {
  const data::ProgramState& st = data::State();
  // CurSubtopic comes from the subtopic list in the same way, so UPRT runs RAZT first.
  if (data::UPR.KP != st.CurSubtopic) return false;
  return st.TestMode == data::kCreditTest ? data::UPR.ZACH != 0 : data::UPR.ZACH != 1;
}

CatalogueList& Exercises() {
  static CatalogueList list(
      [] {
        lists::ListSettings s = CatalogueSettings();
        s.file = &data::UPR;
        s.key = &data::UPR.UPRK;
        s.key_fields = {data::UPR.KP, data::UPR.KU};
        s.passes = Offered;
        s.row_text = [] { return data::UPR.UNAZ.str(); };
        s.pick_flag = &data::State().PickExercise;
        s.take_result = [] { data::State().CurExercise = data::UPR.KU; };
        s.prompt = {{24, 14, 54, lists::PickPrompt()}};
        s.show_header = [] {
          CatalogueWindow& w = Exercises().screen;
          ShowTopicHeader(w.headers[0]);
          // The lookup takes its key from the record itself, so KP is set before GET. This reuses
          // the PTE record that the subtopic list also reads its rows from.
          data::PTE.KP = data::State().CurSubtopic;
          files::GET(data::PTE, data::PTE.PTEKA);
          // Without the clearing, a failed lookup would leave the header showing whatever name the
          // record held before.
          if (files::ERRORCODE() != 0) data::PTE.ClearRecord();
          w.headers[1] = data::PTE.PNAZ;
          ShowTitle(w.title, 5);
        };
        return s;
      }(),
      CatalogueLayout{.name = "UPRT",
                      .top = 11,
                      .left = 13,
                      .frame = {.rows = 15, .cols = 56, .separator = 5,
                                .box_top = 6, .box_bottom = 13, .box_left = 2, .box_right = 55},
                      .title_col = 9,
                      .header_rows = {3, 4},
                      .legend_row = 14,
                      .legend_cols = {5, 9, 22, 26, 38, 44}});
  return list;
}

// Runs the parent list as a picker; false when its choice was cancelled,
// after BrowseAction was put back.
bool PickedFirst(uint8_t& parent_flag, void (*parent)()) {
  // parent_flag must be the field that the parent's list has as its pick_flag, as with PickTopic
  // and TEMT. BrowseAction is saved before the parent runs because the parent's list may change
  // it; after a choice that was not cancelled, the parent's value stays.
  data::ProgramState& st = data::State();
  const int16_t saved = st.BrowseAction;
  parent_flag = 1;
  parent();
  if (st.PickCancelled == 1) {
    st.BrowseAction = saved;
    return false;
  }
  return true;
}

}  // namespace

void TEMT() {
  // The scope lasts until the function returns, so it also spans the parent pickers: while TEMT
  // runs on behalf of UPRT, three scopes are open, one inside the other.
  screen::Procedure scope;
  Topics().engine.Run();
}

void RAZT() {
  screen::Procedure scope;
  // On a cancelled topic the subtopic list never opens. RAZT itself leaves PickCancelled as it is,
  // so a caller such as UPRT can see the cancel in its own check.
  if (!PickedFirst(data::State().PickTopic, TEMT)) return;
  Subtopics().engine.Run();
}

void UPRT() {
  screen::Procedure scope;
  // RAZT asks for the topic in turn, so the user picks topic, subtopic and exercise in that order,
  // and each choice narrows the next list.
  if (!PickedFirst(data::State().PickSubtopic, RAZT)) return;
  Exercises().engine.Run();
}

}  // namespace catalogue
