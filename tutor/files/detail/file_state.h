// What the statements keep for one data file behind DataFile's face: the
// open files, the header as last seen, the header lock and its keeping, the
// slots read ahead, the current record, the sequence and the hold.
// Internal to tutor/files; detail::State(file) reaches it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc/dos_file.h"
#include "tutor/files/data_file.h"
#include "tutor/files/detail/data_header.h"
#include "tutor/files/detail/format.h"
#include "tutor/files/detail/key_file.h"

namespace files::detail {

struct FileState {
  enum class Mode { kClosed, kOpen, kShared };
  enum class SeqMode {
    kStart,        // after SET: NEXT reads the first, PREVIOUS the last
    kOn,           // NEXT reads the first entry >= at, PREVIOUS the last <= at
    kAfter,        // NEXT reads the first entry > at, PREVIOUS the last <= at
    kBefore,       // NEXT reads the first entry >= at, PREVIOUS the last < at
    kBeforeFirst,  // NEXT reads the first, PREVIOUS nothing
    kAfterLast,    // NEXT nothing, PREVIOUS the last
  };
  enum class Arm { kNone, kLimit, kNoLimit };

  Mode mode = Mode::kClosed;
  bool read_only = false;
  pc::DosFile dat;
  std::vector<std::unique_ptr<KeyFile>> keys;  // open with the file, or empty
  // The header as last read or written.
  DataHeader hdr;
  // Bumped whenever the header re-read under the lock differs from `hdr`:
  // another workstation has changed the file, so nodes kept in memory are
  // stale.
  uint64_t generation = 1;
  std::vector<uint64_t> key_generation;

  // The header lock (detail/header_lock.cc). `lock_state` is read and changed by
  // the keeping timer's signal handler too, hence atomic.
  enum LockState : uint8_t {
    kLockFree,       // not held by this object
    kLockHeld,       // held for a statement (or a key write, an opening)
    kLockKept,       // held between statements, until lock_deadline_ns
    kLockReleasing,  // being released by the signal handler
  };
  std::atomic<uint8_t> lock_state{kLockFree};
  std::atomic<int64_t> lock_deadline_ns{0};
  // The bound passed during a statement: it lets go at its end.
  std::atomic<bool> lock_due{false};
  // Released since it was last taken: the next take lets a workstation
  // that waits for the lock go first.
  std::atomic<bool> lock_yield{false};
  bool lock_registered = false;  // known to the keeping timer
  uint32_t lock_statements = 0;  // statements that ended under the lock
  uint64_t lock_epoch = 0;       // bumped at every take of the lock

  // Slots read ahead: ahead_count slots from ahead_first, read under the
  // lock taken at ahead_epoch, good while that lock is held and this object
  // has written nothing since (ahead_writes = dat.writes()).
  std::vector<uint8_t> ahead;
  uint32_t ahead_first = 0, ahead_count = 0;
  uint64_t ahead_epoch = 0, ahead_writes = 0;
  uint32_t last_slot_read = 0;

  uint32_t current = 0;
  uint8_t current_status = 0;

  int seq_key = -1;  // -1: record-number order
  SeqMode seq_mode = SeqMode::kStart;
  std::vector<uint8_t> seq_value;
  uint32_t seq_rec = 0;
  // Where (seq_value, seq_rec) lies in the key's leaves while that key
  // file's version is seq_version (0: not known), so that NEXT and PREVIOUS
  // step to the neighbour without a search from the root.
  KeyFile::Pos seq_pos;
  uint64_t seq_version = 0;
  bool eof = false, bof = false;

  Arm arm = Arm::kNone;
  int arm_seconds = 0;
  uint32_t held = 0;  // the record this object holds, 0 none
  // The held record's slot as the read that took the hold found it (its
  // held bit clear): another workstation may take the record over after
  // the lock-wait time, and one held bit has no owner, so only a change of
  // the record shows that it did.
  std::vector<uint8_t> held_slot;

  std::vector<uint8_t> slot;  // one slot, for reads and writes
  std::size_t cache_limit_default = 16384;
};

inline FileState& State(DataFile& f) { return *f.state_; }
inline const FileState& State(const DataFile& f) { return *f.state_; }

}  // namespace files::detail
