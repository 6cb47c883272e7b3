// The insert and delete paths shared by the group list and the pupil list.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "tutor/files/data_file.h"
#include "tutor/files/fields.h"
#include "tutor/lists/list_engine.h"

namespace classes {

struct RecordList {
  files::DataFile* file = nullptr;
  const files::Key* number_key = nullptr;  // unique, on `number`
  files::LongField number;
  int32_t* current = nullptr;              // CurGroup or CurPupil
  void (*form)() = nullptr;
  std::string_view add_subject;            // the stop text of a failed ADD
};

// Adds a record with the highest number + 1 and opens the form on it; when
// the form is left without writing, the record is deleted again. With
// at_record the page is rebuilt around a stored record (Ins); the caller
// of the empty-page insert fills the page itself.
void InsertPath(lists::ListEngine& list, const RecordList& r, bool at_record);

// The form asked for a deletion of the highlighted line's record (already
// read); after it the bar stays on the same line number.
void DeletePath(lists::ListEngine& list, const RecordList& r);

}  // namespace classes
