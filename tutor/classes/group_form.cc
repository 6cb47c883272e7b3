// GSPRF: the form for one group, on the record form shared with the pupils.
#include "tutor/classes/group_form.h"

#include "pc/cp866.h"
#include "tutor/classes/record_form.h"
#include "tutor/data/files.h"

namespace classes {

using namespace pc::literals;

namespace {

// The label and the entry are both 15 characters wide and start at column 15, so they line up over
// columns 15 to 29.
const FormLayout kLayout{.name = "GSPRF",
                         .cols = 41,
                         .top = 15,
                         .left = 20,
                         .title = "РАБОТА С ГРУППАМИ"_cp,
                         .title_col = 14,
                         .message_col = 7,
                         .label = "НАЗВАНИЕ ГРУППЫ"_cp,
                         .label_col = 15,
                         .entry_col = 15,
                         .entry_width = 15};

// Built on the first call and kept from then on. The entry pointer leads straight into the record
// buffer of GRU, so the form and the file statements work on the same bytes.
RecordForm& Form() {
  static RecordForm form(
      kLayout, FormSpec{.file = &data::GRU,
                        .entry = reinterpret_cast<char*>(data::GRU.record() + data::GRU.GR.layout().offset),
                        .stop_subject = {"Adding to GRUP", "Changing GRUP", "Deleting from GRUP"}});
  return form;
}

}  // namespace

void GSPRF() { Form().Run(); }

}  // namespace classes
