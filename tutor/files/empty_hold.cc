// EMPTY, HOLD, RELEASE and LOCKWAIT.
#include <cmath>

#include "tutor/files/detail/access.h"
#include "tutor/files/detail/file_state.h"
#include "tutor/files/statements.h"

namespace files {

using namespace format;
using namespace detail;

namespace {
int g_lockwait_tenths = -1;
}

namespace detail {
int LockWaitTenths() { return g_lockwait_tenths; }
}  // namespace detail

void EMPTY(DataFile& f) {
  FileState& fs = State(f);
  Post(0);
  OpenImplicitly(f, "ERROR IN EMPTY");
  Statement st(f);
  RequireWritable(f);
  // Every key file marked first, the header next: cut off after it, the
  // file reads as empty and the next workstation to use a key finds the
  // marks and rebuilds the keys from no records (each MakeEmpty clears
  // its mark).
  KeyWrites lock(f);
  for (auto& k : fs.keys) k->SetChangingMark();
  fs.hdr.slots = fs.hdr.deleted = fs.hdr.chain_head = fs.hdr.highest = fs.hdr.lowest = 0;
  Stamp(f);
  WriteHeader(f);
  if (int e = fs.dat.Truncate(fs.hdr.first_slot)) HaltIo(Subject(f), e);
  for (auto& k : fs.keys) k->MakeEmpty();
  fs.held = 0;
  fs.current = 0;
  fs.eof = fs.bof = true;
}

void HOLD(DataFile& f, double seconds) {
  FileState& fs = State(f);
  Post(0);
  OpenImplicitly(f, "ERROR IN HOLD");
  fs.arm = FileState::Arm::kLimit;
  // Whole seconds: the 0.1 the program passes means no waiting.
  fs.arm_seconds = seconds > 0 ? static_cast<int>(std::floor(std::min(seconds, 1e6))) : 0;
}

void HOLD(DataFile& f) {
  FileState& fs = State(f);
  Post(0);
  OpenImplicitly(f, "ERROR IN HOLD");
  fs.arm = FileState::Arm::kNoLimit;
}

void RELEASE(DataFile& f) {
  FileState& fs = State(f);
  Post(0);
  if (!f.is_open()) {
    Post(kNotAvailable);
    return;
  }
  Statement st(f);
  if (fs.current == 0 || fs.current > Slots(f)) {
    Post(kNotAvailable);
    return;
  }
  uint8_t status = ReadStatus(f, fs.current);
  if ((status & kStatusHeld) && fs.held != fs.current) {
    Post(kNotAvailable);
    return;
  }
  if (fs.held == fs.current) EndOwnHold(f);
}

void LOCKWAIT(double seconds) {
  Post(0);
  if (seconds < 0) g_lockwait_tenths = -1;
  else if (seconds == 0) g_lockwait_tenths = 1;
  else g_lockwait_tenths = static_cast<int>(std::lround(std::min(seconds, 1e6) * 10));
}

void LOCKWAIT() {
  Post(0);
  g_lockwait_tenths = -1;
}

}  // namespace files
