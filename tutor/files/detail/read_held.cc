/*
 * Turns a located item into the current record: reads its slot, steps over it if missing or
 * deleted, waits if it is held, then fills the buffer and, when armed, takes the hold. After a
 * wait the loop starts again from locate, because the file may have changed while the lock was
 * released.
 */
#include "tutor/files/detail/read_held.h"

#include <cstring>

#include "tutor/files/detail/file_state.h"
#include "tutor/files/detail/stamp.h"
#include "tutor/files/errors.h"

namespace files::detail {

using namespace format;

namespace {
constexpr int kWaitPassMs = 50;
}

bool ReadHeld(DataFile& f, Statement& st, const std::function<Item(bool skip)>& locate,
              const std::function<void(const Item&)>& accept, int none_code) {
  FileState& fs = State(f);
  EndOwnHold(f);
  FileState::Arm arm = fs.arm;
  uint64_t limit_tenths = static_cast<uint64_t>(fs.arm_seconds) * 10;
  // Disarmed before the search, so a read that fails uses up the arming too.
  fs.arm = FileState::Arm::kNone;
  bool waiting = false;
  uint64_t since_limit = 0, since_break = 0;
  bool skip = false;
  for (;;) {
    Item it = locate(skip);
    if (!it.ok) {
      fs.current = 0;
      Post(none_code);
      return false;
    }
    if (it.rec == 0 || it.rec > Slots(f)) {
      skip = true;
      continue;
    }
    ReadSlot(f, it.rec);
    uint8_t status = fs.slot[0];
    if (status & kStatusDeleted) {
      skip = true;
      continue;
    }
    skip = false;
    if (arm != FileState::Arm::kNone && (status & kStatusHeld)) {
      uint64_t now = TicksTenths();
      bool first = !waiting;
      if (first) {
        waiting = true;
        // Both clocks start at the first held record met and run on even if a later pass finds
        // another one.
        since_limit = since_break = now;
      }
      // With a limit of 0 the first pass already gives up, since 0 >= 0.
      if (arm == FileState::Arm::kLimit && now - since_limit >= limit_tenths) {
        fs.current = 0;
        Post(kHeld);
        return false;
      }
      int lw = LockWaitTenths();
      // Breaking a hold takes at least one wait first, and a negative lw turns it off.
      if (!first && lw >= 0 && now - since_break >= static_cast<uint64_t>(lw) && fs.dat.writable()) {
        // A hold left by a workstation that stopped is broken here.
        WriteStatus(f, it.rec, static_cast<uint8_t>(status & ~kStatusHeld));
        since_break = now;
        continue;
      }
      st.Release();
      CheckBreak();
      SleepMs(kWaitPassMs);
      st.Retake();
      continue;
    }
    std::memcpy(f.record(), fs.slot.data() + kSlotPrefix, f.record_size());
    fs.current = it.rec;
    fs.current_status = status;
    if (arm != FileState::Arm::kNone) {
      RequireWritable(f);
      fs.current_status = static_cast<uint8_t>(status | kStatusHeld);
      WriteStatus(f, it.rec, fs.current_status);
      fs.held = it.rec;
      fs.held_slot = fs.slot;
    }
    accept(it);
    return true;
  }
}

}  // namespace files::detail
