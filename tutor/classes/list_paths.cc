#include "tutor/classes/list_paths.h"

#include <limits>
#include <string>

#include "tutor/data/program_state.h"
#include "tutor/files/errors.h"
#include "tutor/files/statements.h"

namespace classes {

namespace {

using files::kDuplicate;
using files::kHeld;

// The next free number: the highest stored + 1, or 1.
int32_t NextNumber(const RecordList& r) {
  r.number = std::numeric_limits<int32_t>::max();
  files::SET(*r.number_key);
  files::PREVIOUS(*r.file);
  return files::ERRORCODE() != 0 ? 1 : r.number + 1;
}

// A record the list added and the form did not write: removed again under
// the same two-stage hold the form uses. The outcome is not examined.
void RemoveAdded(const RecordList& r, uint32_t added) {
  files::HOLD(*r.file, 0.1);
  files::GET(*r.file, added);
  if (files::ERRORCODE() == kHeld) {
    files::LOCKWAIT(120);
    files::HOLD(*r.file);
    files::GET(*r.file, added);
    files::LOCKWAIT();
  }
  files::DELETE(*r.file);
}

}  // namespace

void InsertPath(lists::ListEngine& list, const RecordList& r, bool at_record) {
  data::ProgramState& st = data::State();
  r.file->ClearRecord();
  st.BrowseAction = data::ActionInsert;
  files::GET(*r.file, 0);  // drops the current record
  for (int64_t tried = std::numeric_limits<int64_t>::min();;) {
    const int32_t n = NextNumber(r);
    r.file->ClearRecord();
    r.number = n;
    files::ADD(*r.file);
    const int code = files::ERRORCODE();
    // 40: another workstation took the number meanwhile, so the next search
    // finds a higher one. A number that does not grow would be refused for
    // ever (a key that holds it for a record the search cannot see): that
    // stops as any other failure does.
    if (code == kDuplicate && n > tried) {
      tried = n;
      continue;
    }
    if (code == 0) break;
    // Any other failure would repeat for ever (a file that can only be
    // read): stop, and on Enter go back to the list with nothing added.
    screen::STOP("Error: " + files::ERROR() + " " + std::string(r.add_subject));
    return;
  }
  const uint32_t added = files::POINTER(*r.file);
  st.BrowseAction = data::ActionAdded;
  *r.current = r.number;
  r.form();
  if (st.BrowseAction == data::ActionNone) {
    if (at_record) {
      list.TargetRecord = files::POINTER(*r.file);
      list.PageAtRecord();
    }
    return;
  }
  RemoveAdded(r, added);
  list.RefreshFromTop();
}

void DeletePath(lists::ListEngine& list, const RecordList& r) {
  data::ProgramState& st = data::State();
  *r.current = r.number;
  r.form();
  if (st.BrowseAction != data::ActionNone) return;
  const uint8_t line = list.BarRow;
  list.RefreshFromTop();
  // The same line number, also when it is now blank (the last line of a
  // short page went): the list field then moves the bar as from any line
  // that holds no row.
  list.BarRow = line;
}

}  // namespace classes
