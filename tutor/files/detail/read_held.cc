#include "tutor/files/detail/read_held.h"

#include <cstring>

#include "tutor/files/detail/stamp.h"
#include "tutor/files/errors.h"

namespace files::detail {

using namespace format;

namespace {
constexpr int kWaitPassMs = 50;
}

bool ReadHeld(DataFile& f, Statement& st, const std::function<Item(bool skip)>& locate,
              const std::function<void(const Item&)>& accept, int none_code) {
  EndOwnHold(f);
  DataFile::Arm arm = f.arm;
  uint64_t limit_tenths = static_cast<uint64_t>(f.arm_seconds) * 10;
  f.arm = DataFile::Arm::kNone;
  bool waiting = false;
  uint64_t since_limit = 0, since_break = 0;
  bool skip = false;
  for (;;) {
    Item it = locate(skip);
    if (!it.ok) {
      f.current = 0;
      Post(none_code);
      return false;
    }
    if (it.rec == 0 || it.rec > Slots(f)) {
      skip = true;
      continue;
    }
    ReadSlot(f, it.rec);
    uint8_t status = f.slot[0];
    if (status & kStatusDeleted) {
      skip = true;
      continue;
    }
    skip = false;
    if (arm != DataFile::Arm::kNone && (status & kStatusHeld)) {
      uint64_t now = TicksTenths();
      bool first = !waiting;
      if (first) {
        waiting = true;
        since_limit = since_break = now;
      }
      if (arm == DataFile::Arm::kLimit && now - since_limit >= limit_tenths) {
        f.current = 0;
        Post(kHeld);
        return false;
      }
      int lw = LockWaitTenths();
      if (!first && lw >= 0 && now - since_break >= static_cast<uint64_t>(lw) && f.dat.writable()) {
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
    std::memcpy(f.record(), f.slot.data() + kSlotPrefix, f.record_size());
    f.current = it.rec;
    f.current_status = status;
    if (arm != DataFile::Arm::kNone) {
      RequireWritable(f);
      f.current_status = static_cast<uint8_t>(status | kStatusHeld);
      WriteStatus(f, it.rec, f.current_status);
      f.held = it.rec;
      f.held_slot = f.slot;
    }
    accept(it);
    return true;
  }
}

}  // namespace files::detail
