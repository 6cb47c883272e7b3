// SOSGRF: the form for one pupil, on the record form shared with the groups.
#include "tutor/classes/pupil_form.h"

#include "pc/cp866.h"
#include "tutor/classes/record_form.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"

namespace classes {

using namespace pc::literals;

namespace {

const FormLayout kLayout{"SOSTF", 47, 15, 17, "РАБОТА С СОСТАВОМ ГРУППЫ"_cp, 13, 10, "ФАМИЛИЯ УЧЕНИКА"_cp, 17, 4, 40};

RecordForm& Form() {
  static RecordForm form(kLayout, FormSpec{&data::SOS,
                                           reinterpret_cast<char*>(data::SOS.record() + data::SOS.FIO.layout().offset),
                                           {"Adding to SOST", "Changing SOST", "Deleting from SOST"},
                                           [] {
                                             // A pupil added through the list goes into the listed group.
                                             if (data::State().BrowseAction == data::ActionInsert)
                                               data::SOS.KG = data::State().CurGroup;
                                           }});
  return form;
}

}  // namespace

void SOSGRF() { Form().Run(); }

}  // namespace classes
