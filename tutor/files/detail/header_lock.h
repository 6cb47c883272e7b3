// The header lock of a data file, and its keeping across a burst of
// statements on a shared file. Internal to tutor/files; docs/FILES.md
// ("Keeping the header lock") gives the rules and why they suffice.
#pragma once

#include <cstdint>

#include "tutor/files/data_file.h"
#include "tutor/files/detail/file_state.h"

namespace files::detail {

// At most this long after it was taken a kept header lock is released,
// also while the program computes (a timer's signal does it then).
inline constexpr int64_t kKeepNs = 2'000'000;

enum class Entry {
  kTaken,   // taken afresh: the header must be re-read
  kKept,    // still kept from this object's last statement: nothing another
            // workstation writes can have happened since, nothing is re-read
  kNested,  // already held by the statement this one runs inside
};
// The lock for a statement on a shared file.
Entry EnterStatementLock(DataFile& f);
// Ends a statement's stay under the lock: the lock is kept while the bound
// has not passed, or released when `keep` is false (the statement failed).
void LeaveStatementLock(DataFile& f, bool keep);

// Takes the lock outright (it must not be held by f); never blocks while
// this process keeps another header lock: those are released first, since
// two processes (or two objects of one process) each keeping one and
// waiting for the other's would wait for ever.
void TakeHeaderLock(DataFile& f);
void DropHeaderLock(DataFile& f);
inline bool HeaderLockHeld(const DataFile& f) { return State(f).lock_state.load() != FileState::kLockFree; }
// Held for a statement, a key write or an opening, not merely kept between
// statements: no timer releases it, so a changing mark may be set under it.
inline bool HeaderLockInUse(const DataFile& f) { return State(f).lock_state.load() == FileState::kLockHeld; }

// Releases every header lock the process keeps between statements. Called
// before every blocking wait (pc::AboutToBlock), before a fork and at
// exit; safe in a signal handler.
void ReleaseKeptLocks();

// A shared file is made known to the keeping timer while it is open; a
// file that is not known never keeps its lock.
void RegisterSharedFile(DataFile& f);
void UnregisterSharedFile(DataFile& f);

}  // namespace files::detail
