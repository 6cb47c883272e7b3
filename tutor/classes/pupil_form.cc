// SOSGRF: the form for one pupil, on the record form shared with the groups.
#include "tutor/classes/pupil_form.h"

#include "pc/cp866.h"
#include "tutor/classes/record_form.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"

namespace classes {

using namespace pc::literals;

namespace {

const FormLayout kLayout{.name = "SOSTF",
                         .cols = 47,
                         .top = 15,
                         .left = 17,
                         .title = "РАБОТА С СОСТАВОМ ГРУППЫ"_cp,
                         .title_col = 13,
                         .message_col = 10,
                         .label = "ФАМИЛИЯ УЧЕНИКА"_cp,
                         .label_col = 17,
                         .entry_col = 4,
                         .entry_width = 40};

RecordForm& Form() {
  static RecordForm form(
      kLayout, FormSpec{.file = &data::SOS,
                        .entry = reinterpret_cast<char*>(data::SOS.record() + data::SOS.FIO.layout().offset),
                        .stop_subject = {"Adding to SOST", "Changing SOST", "Deleting from SOST"},
                        .before_write = [] {
                          // A pupil added through the list goes into the listed group.
                          if (data::State().BrowseAction == data::ActionInsert)
                            data::SOS.KG = data::State().CurGroup;
                        }});
  return form;
}

}  // namespace

void SOSGRF() { Form().Run(); }

}  // namespace classes
