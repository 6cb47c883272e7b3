// SOSGR: the pupil list of one group, with adding, renaming and deleting a pupil.
#include "tutor/classes/pupil_list.h"

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/classes/group_list.h"
#include "tutor/classes/list_paths.h"
#include "tutor/classes/pupil_form.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/files/statements.h"
#include "tutor/lists/list_window.h"

namespace classes {

using namespace pc::literals;

namespace {

// New numbers are sought through the whole pupil file, not within the group: if the highest number
// in any group is 30, the next pupil gets 31.
RecordList Pupils() {
  return {&data::SOS, &data::SOS.SOSKC, data::SOS.KC, &data::State().CurPupil, SOSGRF, "Adding to SOST"};
}

struct PupilList {
  PupilList();
  lists::ListEngine engine;
  screen::WindowDef window{"TSOST", 14, 49};
  screen::DisplayField group_name;
};

PupilList& List();

void OnKey(int key) {
  lists::ListEngine& list = List().engine;
  if (key == pc::key::kIns) {
    InsertPath(list, Pupils(), true);
    return;
  }
  if (key != pc::key::kDel) return;
  // Del acts on the record this reads, and is ignored when there is none to read.
  list.CurrentRow();
  if (files::ERRORCODE() != 0) return;
  data::State().BrowseAction = data::ActionDelete;
  // The pupil's results stay in their file: no reference check.
  DeletePath(list, Pupils());
}

// The name of group CurGroup, blank when it cannot be read.
void ShowGroup() {
  // Uses the shared GRU buffer, so the group record held there before is replaced.
  data::GRU.KG = data::State().CurGroup;
  files::GET(data::GRU, data::GRU.GRUK);
  if (files::ERRORCODE() != 0) data::GRU.ClearRecord();
  List().group_name = data::GRU.GR;
}

lists::ListSettings Settings() {
  lists::ListSettings s;
  s.file = &data::SOS;
  s.key = &data::SOS.SOSOR;
  s.key_fields = {data::SOS.KC, data::SOS.FIO};
  // The file holds the pupils of all groups. CurGroup is read at each test, so the same list
  // object serves whichever group was picked last.
  s.passes = [] { return data::SOS.KG == data::State().CurGroup; };
  s.row_text = [] { return data::SOS.FIO.str(); };
  s.text_width = 40;
  s.page_size = 6;
  s.scroll_rows = 6;
  s.scroll_cols = 42;
  s.pick_flag = &data::State().PickPupil;
  s.take_result = [] { data::State().CurPupil = data::SOS.KC; };
  // The window starts at 12/16, so this is its row 13, over the key legend, and 47 columns fill
  // the 49 of the window less its side lines.
  s.prompt = {{24, 17, 47, lists::PickPrompt()}};
  s.show_header = ShowGroup;
  s.enter_action = SOSGRF;
  s.insert_action = [] { InsertPath(List().engine, Pupils(), false); };
  s.other_key = OnKey;
  return s;
}

PupilList::PupilList() : engine(Settings()) {
  screen::WindowDef& w = window;
  w.At(12, 16).Colour(lists::kListText);
  lists::AddListFrame(w, {.rows = 14, .cols = 49, .separator = 4,
                          .box_top = 5, .box_bottom = 12, .box_left = 2, .box_right = 48});
  w.Text(2, 19, lists::kListFrame, "СОСТАВ ГРУППЫ"_cp);
  group_name = w.Display(3, 18, 15, lists::kListName);
  w.Text(13, 3, lists::kListText, "INS-"_cp);
  w.Text(13, 7, lists::kListText, "Добавить"_cp);
  w.Text(13, 17, lists::kListLegend, " ");
  w.Text(13, 19, lists::kListText, "DEL-"_cp);
  w.Text(13, 23, lists::kListText, "Удалить"_cp);
  w.Text(13, 31, lists::kListLegend, " ");
  w.Text(13, 34, lists::kListText, "ENTER-"_cp);
  w.Text(13, 40, lists::kListText, "Изменить"_cp);
  engine.AddFields(w, 6, 5, lists::kListBar, 3, 33);
}

// Created on first use and kept, like the group list; the callbacks above reach the engine and the
// name field through it.
PupilList& List() {
  static PupilList list;
  return list;
}

}  // namespace

// Picks a group, then lists its pupils. The order matters because both the row filter and the
// header read CurGroup, which the group picker sets.
void SOSGR() {
  screen::Procedure scope;
  data::ProgramState& st = data::State();
  // The group list can change BrowseAction through its own Ins and Del, so a cancelled pick puts
  // back the value the caller had. After a successful pick it is not restored.
  const int16_t saved = st.BrowseAction;
  // Makes the group list a picker, where Enter chooses the group; it has to be set before the
  // call.
  st.PickGroup = 1;
  GSPR();
  if (st.PickCancelled == 1) {
    st.BrowseAction = saved;
    return;
  }
  List().engine.Run();
}

}  // namespace classes
