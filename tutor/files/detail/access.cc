#include "tutor/files/detail/access.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <exception>

#include "tutor/files/detail/header_lock.h"
#include "tutor/files/detail/stamp.h"
#include "tutor/files/errors.h"

namespace files::detail {

using namespace format;

namespace {

// While a program has the file locked (attribute 01h) the statement waits,
// re-reading the header once a second; under the lock-wait setting a
// header that has not changed for that long is unlocked here.
void WaitWhileLocked(DataFile& f, Statement& st) {
  if (!(H16(f, kOffAttributes) & kAttrLocked)) return;
  uint64_t since = TicksTenths();
  uint32_t time = H32(f, kOffTime), date = H32(f, kOffDate);
  while (H16(f, kOffAttributes) & kAttrLocked) {
    if (H32(f, kOffTime) != time || H32(f, kOffDate) != date) {
      time = H32(f, kOffTime);
      date = H32(f, kOffDate);
      since = TicksTenths();
    }
    int wait = LockWaitTenths();
    if (wait >= 0 && TicksTenths() - since > static_cast<uint64_t>(wait) && f.dat.writable()) {
      Put16(f.hdr + kOffAttributes, static_cast<uint16_t>(H16(f, kOffAttributes) & ~kAttrLocked));
      WriteHeader(f);
      return;
    }
    st.Release();
    CheckBreak();
    SleepMs(1000);
    st.Retake();
  }
}

}  // namespace

Statement::Statement(DataFile& f) : f_(f), exceptions_(std::uncaught_exceptions()) {
  if (!f.is_shared()) return;
  Entry entry = EnterStatementLock(f);
  if (entry == Entry::kNested) return;
  locked_ = true;
  if (entry == Entry::kKept) return;
  try {
    ReadHeader(f);
    WaitWhileLocked(f, *this);
  } catch (...) {
    LeaveStatementLock(f, false);
    locked_ = false;
    throw;
  }
}

Statement::~Statement() {
  if (!locked_) return;
  bool failed = std::uncaught_exceptions() > exceptions_;
  // A statement cut off by a halt may have left nodes half changed in
  // memory and a key file's changing mark set on disk: the next statement
  // takes the lock afresh and reads the keys again, so it meets that mark.
  if (failed) ++f_.generation;
  LeaveStatementLock(f_, !failed);
}

void Statement::Release() {
  if (!locked_) return;
  DropHeaderLock(f_);
  ReleaseKeptLocks();
}

void Statement::Retake() {
  if (!locked_) return;
  TakeHeaderLock(f_);
  ReadHeader(f_);
}

KeyWrites::KeyWrites(DataFile& f) : f_(f) {
  if (!f.is_shared() && !HeaderLockHeld(f)) {
    TakeHeaderLock(f);
    locked_ = true;
  }
  // A mark set from here on is cleared before this lock is released; held,
  // not kept, so that no timer lets it go in between.
  assert(HeaderLockInUse(f));
}

KeyWrites::~KeyWrites() {
  if (locked_) DropHeaderLock(f_);
}

std::string BuildingName(std::string name) {
  name[name.rfind('.') + 1] = '$';
  return name;
}

std::string Subject(const DataFile& f) {
  return f.dat.is_open() ? f.dat.path() : NormalizeDosName(f.layout().decl.dos_name);
}

void ReadHeader(DataFile& f) {
  uint8_t buf[kHeaderSize];
  std::size_t got = 0;
  if (int e = f.dat.ReadAt(0, buf, sizeof buf, &got)) HaltIo(Subject(f), e);
  if (got < sizeof buf || Get16(buf + kOffSignature) != kSignature)
    HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
  if (std::memcmp(buf, f.hdr, sizeof buf) != 0) {
    std::memcpy(f.hdr, buf, sizeof buf);
    ++f.generation;
  }
}

void WriteHeader(DataFile& f) {
  if (int e = f.dat.WriteAt(0, f.hdr, kHeaderSize)) HaltIo(Subject(f), e);
}

void Stamp(DataFile& f) {
  uint32_t time = H32(f, kOffTime), date = H32(f, kOffDate);
  NextStamp(&time, &date);
  SetH32(f, kOffTime, time);
  SetH32(f, kOffDate, date);
}

uint64_t SlotOffset(const DataFile& f, uint32_t n) {
  return uint64_t{H32(f, kOffFirstSlot)} + uint64_t{n - 1} * static_cast<uint64_t>(f.layout().record_length);
}

namespace {

constexpr std::size_t kAheadBytes = 32768;

// Slot n from the slots read ahead, or null. A slot read right after its
// neighbour (a scan, either way) fills the buffer with the slots that
// follow in that direction. What is read ahead stays good only while the
// lock it was read under is held (no other workstation can write then) and
// this object writes nothing: both are checked at every use.
const uint8_t* AheadSlot(DataFile& f, uint32_t n) {
  const std::size_t len = f.slot.size();
  const bool locked = !f.is_shared() || HeaderLockHeld(f);
  uint32_t last = f.last_slot_read;
  f.last_slot_read = n;
  if (locked && f.ahead_count && f.ahead_epoch == f.lock_epoch && f.ahead_writes == f.dat.writes() &&
      n >= f.ahead_first && n - f.ahead_first < f.ahead_count)
    return f.ahead.data() + std::size_t{n - f.ahead_first} * len;
  const bool up = last != 0 && n == last + 1, down = last != 0 && n + 1 == last;
  if (!locked || !(up || down)) return nullptr;
  const uint32_t slots = Slots(f);
  const uint32_t most = static_cast<uint32_t>(std::max<std::size_t>(1, kAheadBytes / len));
  uint32_t first = up ? n : (n > most ? n - most + 1 : 1);
  uint32_t count = up ? std::min<uint32_t>(most, slots - n + 1) : n - first + 1;
  if (count < 2) return nullptr;
  f.ahead.resize(std::size_t{count} * len);
  std::size_t got = 0;
  if (int e = f.dat.ReadAt(SlotOffset(f, first), f.ahead.data(), f.ahead.size(), &got)) HaltIo(Subject(f), e);
  if (got < f.ahead.size()) {
    f.ahead_count = 0;
    return nullptr;  // the file ends early: the read of the slot alone tells
  }
  f.ahead_first = first;
  f.ahead_count = count;
  f.ahead_epoch = f.lock_epoch;
  f.ahead_writes = f.dat.writes();
  return f.ahead.data() + std::size_t{n - first} * len;
}

}  // namespace

void ReadSlot(DataFile& f, uint32_t n) {
  if (const uint8_t* ahead = AheadSlot(f, n)) {
    std::memcpy(f.slot.data(), ahead, f.slot.size());
    return;
  }
  ReadSlotFromDisk(f, n);
}

void ReadSlotFromDisk(DataFile& f, uint32_t n) {
  std::size_t got = 0;
  if (int e = f.dat.ReadAt(SlotOffset(f, n), f.slot.data(), f.slot.size(), &got)) HaltIo(Subject(f), e);
  if (got < f.slot.size()) HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
}

uint8_t ReadStatus(DataFile& f, uint32_t n) {
  uint8_t status = 0;
  std::size_t got = 0;
  if (int e = f.dat.ReadAt(SlotOffset(f, n), &status, 1, &got)) HaltIo(Subject(f), e);
  if (got < 1) HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
  return status;
}

void WriteStatus(DataFile& f, uint32_t n, uint8_t status) {
  if (int e = f.dat.WriteAt(SlotOffset(f, n), &status, 1)) HaltIo(Subject(f), e);
}

void WriteSlot(DataFile& f, uint32_t n) {
  if (int e = f.dat.WriteAt(SlotOffset(f, n), f.slot.data(), f.slot.size())) HaltIo(Subject(f), e);
}

void Commit(DataFile& f) {
  if (int e = f.dat.Commit()) HaltIo(Subject(f), e);
}

namespace {

// Scans slots from `from` in steps of dir (+1/-1) for a live one, reading
// a run of slots at a time.
uint32_t ScanLive(DataFile& f, uint32_t from, int dir) {
  uint32_t slots = Slots(f);
  if (from == 0 || slots == 0) return 0;
  if (from > slots) {
    if (dir > 0) return 0;
    from = slots;
  }
  const std::size_t len = static_cast<std::size_t>(f.layout().record_length);
  const uint32_t max_run = static_cast<uint32_t>(std::max<std::size_t>(1, 65536 / len));
  // The slot asked for is live as a rule: read it alone first, then runs
  // growing to 64 KiB while deleted slots go on.
  uint32_t run = 1;
  std::vector<uint8_t> buf;
  uint32_t n = from;
  for (;; run = std::min<uint32_t>(max_run, run * 16)) {
    uint32_t lo, hi;
    if (dir > 0) {
      lo = n;
      hi = std::min<uint64_t>(slots, uint64_t{n} + run - 1);
    } else {
      hi = n;
      lo = n > run ? n - run + 1 : 1;
    }
    std::size_t bytes = static_cast<std::size_t>(hi - lo) * len + 1;
    buf.resize(bytes);
    std::size_t got = 0;
    if (int e = f.dat.ReadAt(SlotOffset(f, lo), buf.data(), bytes, &got)) HaltIo(Subject(f), e);
    if (got < bytes) HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
    if (dir > 0) {
      for (uint32_t k = lo; k <= hi; ++k)
        if (!(buf[(k - lo) * len] & kStatusDeleted)) return k;
      if (hi == slots) return 0;
      n = hi + 1;
    } else {
      for (uint32_t k = hi; k >= lo; --k)
        if (!(buf[(k - lo) * len] & kStatusDeleted)) return k;
      if (lo == 1) return 0;
      n = lo - 1;
    }
  }
}

}  // namespace

uint32_t NextLive(DataFile& f, uint32_t from) { return ScanLive(f, from, +1); }
uint32_t PrevLive(DataFile& f, uint32_t from) { return ScanLive(f, from, -1); }

KeyFile& UseKey(DataFile& f, int k) {
  KeyFile& key = *f.keys[static_cast<std::size_t>(k)];
  uint64_t& seen = f.key_generation[static_cast<std::size_t>(k)];
  if (seen != f.generation) {
    if (!key.Refresh()) {
      // Keys are read under the header lock (Statement), so the mark is a
      // dead writer's (KeyWrites).
      assert(HeaderLockInUse(f));
      if (f.read_only) HaltWith(key.path(), kRebuildKeys, pc::LastDosError());
      RepairKeys(f);
    }
    seen = f.generation;
  } else {
    key.Trim();
  }
  return key;
}

void OpenImplicitly(DataFile& f, const char* what) {
  if (f.is_open()) return;
  int code = OpenFile(f, false, true);
  if (code != 0 && code != kReadOnly) HaltWith(code == pc::dos_error::kFileNotFound || code == pc::dos_error::kPathNotFound ? NormalizeDosName(f.layout().decl.dos_name) : what,
                                        code, pc::LastDosError());
}

void RequireWritable(DataFile& f) {
  if (f.read_only) HaltIo(Subject(f), pc::dos_error::kAccessDenied);
}

void EndOwnHold(DataFile& f) {
  if (!f.held) return;
  uint32_t n = f.held;
  f.held = 0;
  if (n > Slots(f) || !f.dat.writable()) return;
  uint8_t status = ReadStatus(f, n);
  if (status & kStatusHeld) WriteStatus(f, n, static_cast<uint8_t>(status & ~kStatusHeld));
  if (f.current == n) f.current_status = static_cast<uint8_t>(status & ~kStatusHeld);
}

}  // namespace files::detail
