// GSPRF: the form for one group, on the record form shared with the pupils.
#include "tutor/classes/group_form.h"

#include "pc/cp866.h"
#include "tutor/classes/record_form.h"
#include "tutor/data/files.h"

namespace classes {

using namespace pc::literals;

namespace {

const FormLayout kLayout{"GSPRF", 41, 15, 20, "РАБОТА С ГРУППАМИ"_cp, 14, 7, "НАЗВАНИЕ ГРУППЫ"_cp, 15, 15, 15};

RecordForm& Form() {
  static RecordForm form(kLayout, FormSpec{&data::GRU,
                                           reinterpret_cast<char*>(data::GRU.record() + data::GRU.GR.layout().offset),
                                           {"Adding to GRUP", "Changing GRUP", "Deleting from GRUP"},
                                           {}});
  return form;
}

}  // namespace

void GSPRF() { Form().Run(); }

}  // namespace classes
