// GSPR: the group list, with adding, renaming and deleting a group.
#include "tutor/classes/group_list.h"

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/classes/group_form.h"
#include "tutor/classes/list_paths.h"
#include "tutor/classes/warn.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/files/statements.h"
#include "tutor/lists/list_window.h"

namespace classes {

using namespace pc::literals;

namespace {

RecordList Groups() {
  return {&data::GRU, &data::GRU.GRUK, data::GRU.KG, &data::State().CurGroup, GSPRF, "Adding to GRUP"};
}

struct GroupList {
  GroupList();
  lists::ListEngine engine;
  screen::WindowDef window{"TGSPR", 14, 30};
};

// Declared ahead because the callbacks need the list while its constructor needs Settings. They
// may call List() only once the object is complete, as entering it again during construction is
// undefined.
GroupList& List();

void OnKey(int key) {
  lists::ListEngine& list = List().engine;
  data::ProgramState& st = data::State();
  if (key == pc::key::kIns) {
    InsertPath(list, Groups(), true);
    return;
  }
  if (key != pc::key::kDel) return;
  // Reads the record of the highlighted line, on which the check and the deletion below rely; when
  // that fails, Del does nothing.
  list.CurrentRow();
  if (files::ERRORCODE() != 0) return;
  st.BrowseAction = data::ActionDelete;
  // Only the pupil file refers to groups.
  data::SOS.KG = data::GRU.KG;
  files::GET(data::SOS, data::SOS.S1);
  // Success of the read is not enough: the record found must also carry this group's number. One
  // such pupil is enough to refuse the deletion.
  if (files::ERRORCODE() == 0 && data::SOS.KG == data::GRU.KG) {
    WARN();
    return;
  }
  DeletePath(list, Groups());
}

lists::ListSettings Settings() {
  lists::ListSettings s;
  s.file = &data::GRU;
  s.key = &data::GRU.GRUK;
  s.key_fields = {data::GRU.KG};
  s.row_text = [] { return data::GRU.GR.str(); };
  s.text_width = 15;
  s.page_size = 6;
  s.scroll_rows = 6;
  // The 15 characters of text and one column on either side.
  s.scroll_cols = 17;
  s.pick_flag = &data::State().PickGroup;
  s.take_result = [] { data::State().CurGroup = data::GRU.KG; };
  // The window starts at 11/25, so these are its rows 12 and 13, where the key legend stands, and
  // 28 columns fill the space between the side lines.
  s.prompt = {{22, 26, 28, lists::PickPromptFirst()}, {23, 26, 28, lists::PickPromptSecond()}};
  s.enter_action = GSPRF;
  s.insert_action = [] { InsertPath(List().engine, Groups(), false); };
  s.other_key = OnKey;
  return s;
}

GroupList::GroupList() : engine(Settings()) {
  screen::WindowDef& w = window;
  w.At(11, 25).Colour(lists::kListText);
  lists::AddListFrame(w, {.rows = 14, .cols = 30, .separator = 3,
                          .box_top = 4, .box_bottom = 11, .box_left = 2, .box_right = 29});
  w.Text(2, 8, lists::kListText, "СПРАВОЧНИК ГРУПП"_cp);
  w.Text(12, 3, lists::kListText, "INS-"_cp);
  w.Text(12, 7, lists::kListText, "Добавить"_cp);
  w.Text(12, 18, lists::kListText, "DEL-"_cp);
  w.Text(12, 22, lists::kListText, "Удалить"_cp);
  w.Text(13, 9, lists::kListText, "ENTER-"_cp);
  w.Text(13, 15, lists::kListText, "Изменить"_cp);
  engine.AddFields(w, 5, 8, lists::kListBar, 13, 15);
}

// One object for the whole program run, so the window stays in place for the engine that has its
// fields.
GroupList& List() {
  static GroupList list;
  return list;
}

}  // namespace

void GSPR() {
  screen::Procedure scope;
  List().engine.Run();
}

}  // namespace classes
