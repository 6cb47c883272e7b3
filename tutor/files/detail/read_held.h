// The reading steps of GET, NEXT and PREVIOUS, with the wait for a record
// that another workstation holds. Internal to tutor/files.
#pragma once

#include <functional>

#include "tutor/files/detail/access.h"
#include "tutor/files/detail/sequence.h"

namespace files::detail {

// Ends this object's hold, takes the arming off the file, and reads the
// record that locate(false) finds. A key entry that names a deleted or
// missing slot (left by an interrupted statement) is passed over by calling
// locate(true), which moves past the item it gave last. Under an armed
// hold a record held by another workstation is waited for (the header lock
// released meanwhile); the limit passing posts 43. On success the buffer
// holds the record, it is current, accept(item) runs and true is returned;
// otherwise `none_code` (or 43) is posted and there is no current record.
bool ReadHeld(DataFile& f, Statement& st, const std::function<Item(bool skip)>& locate,
              const std::function<void(const Item&)>& accept, int none_code);

}  // namespace files::detail
