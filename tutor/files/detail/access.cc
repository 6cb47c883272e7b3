#include "tutor/files/detail/access.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <exception>

#include "tutor/files/detail/file_state.h"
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
  FileState& fs = State(f);
  if (!(fs.hdr.attributes & kAttrLocked)) return;
  uint64_t since = TicksTenths();
  uint32_t time = fs.hdr.time, date = fs.hdr.date;
  while (fs.hdr.attributes & kAttrLocked) {
    if (fs.hdr.time != time || fs.hdr.date != date) {
      time = fs.hdr.time;
      date = fs.hdr.date;
      since = TicksTenths();
    }
    int wait = LockWaitTenths();
    if (wait >= 0 && TicksTenths() - since > static_cast<uint64_t>(wait) && fs.dat.writable()) {
      fs.hdr.attributes = static_cast<uint16_t>(fs.hdr.attributes & ~kAttrLocked);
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
  if (failed) ++State(f_).generation;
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
  const FileState& fs = State(f);
  return fs.dat.is_open() ? fs.dat.path() : NormalizeDosName(f.layout().decl.dos_name);
}

void ReadHeader(DataFile& f) {
  FileState& fs = State(f);
  uint8_t buf[kHeaderSize];
  std::size_t got = 0;
  if (int e = fs.dat.ReadAt(0, buf, sizeof buf, &got)) HaltIo(Subject(f), e);
  if (got < sizeof buf || Get16(buf + kOffSignature) != kSignature)
    HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
  const DataHeader h = DataHeader::DecodeFrom(buf);
  if (h != fs.hdr) {
    fs.hdr = h;
    ++fs.generation;
  }
}

void WriteHeader(DataFile& f) {
  FileState& fs = State(f);
  uint8_t buf[kHeaderSize];
  fs.hdr.EncodeTo(buf);
  if (int e = fs.dat.WriteAt(0, buf, sizeof buf)) HaltIo(Subject(f), e);
}

void Stamp(DataFile& f) {
  DataHeader& h = State(f).hdr;
  NextStamp(&h.time, &h.date);
}

uint64_t SlotOffset(const DataFile& f, uint32_t n) {
  const FileState& fs = State(f);
  return uint64_t{fs.hdr.first_slot} + uint64_t{n - 1} * static_cast<uint64_t>(f.layout().record_length);
}

namespace {

constexpr std::size_t kAheadBytes = 32768;

// Slot n from the slots read ahead, or null. A slot read right after its
// neighbour (a scan, either way) fills the buffer with the slots that
// follow in that direction. What is read ahead stays good only while the
// lock it was read under is held (no other workstation can write then) and
// this object writes nothing: both are checked at every use.
const uint8_t* AheadSlot(DataFile& f, uint32_t n) {
  FileState& fs = State(f);
  const std::size_t len = fs.slot.size();
  const bool locked = !f.is_shared() || HeaderLockHeld(f);
  uint32_t last = fs.last_slot_read;
  fs.last_slot_read = n;
  if (locked && fs.ahead_count && fs.ahead_epoch == fs.lock_epoch && fs.ahead_writes == fs.dat.writes() &&
      n >= fs.ahead_first && n - fs.ahead_first < fs.ahead_count)
    return fs.ahead.data() + std::size_t{n - fs.ahead_first} * len;
  const bool up = last != 0 && n == last + 1, down = last != 0 && n + 1 == last;
  if (!locked || !(up || down)) return nullptr;
  const uint32_t slots = Slots(f);
  const uint32_t most = static_cast<uint32_t>(std::max<std::size_t>(1, kAheadBytes / len));
  uint32_t first = up ? n : (n > most ? n - most + 1 : 1);
  uint32_t count = up ? std::min<uint32_t>(most, slots - n + 1) : n - first + 1;
  if (count < 2) return nullptr;
  fs.ahead.resize(std::size_t{count} * len);
  std::size_t got = 0;
  if (int e = fs.dat.ReadAt(SlotOffset(f, first), fs.ahead.data(), fs.ahead.size(), &got)) HaltIo(Subject(f), e);
  if (got < fs.ahead.size()) {
    fs.ahead_count = 0;
    return nullptr;  // the file ends early: the read of the slot alone tells
  }
  fs.ahead_first = first;
  fs.ahead_count = count;
  fs.ahead_epoch = fs.lock_epoch;
  fs.ahead_writes = fs.dat.writes();
  return fs.ahead.data() + std::size_t{n - first} * len;
}

}  // namespace

void ReadSlot(DataFile& f, uint32_t n) {
  FileState& fs = State(f);
  if (const uint8_t* ahead = AheadSlot(f, n)) {
    std::memcpy(fs.slot.data(), ahead, fs.slot.size());
    return;
  }
  ReadSlotFromDisk(f, n);
}

void ReadSlotFromDisk(DataFile& f, uint32_t n) {
  FileState& fs = State(f);
  std::size_t got = 0;
  if (int e = fs.dat.ReadAt(SlotOffset(f, n), fs.slot.data(), fs.slot.size(), &got)) HaltIo(Subject(f), e);
  if (got < fs.slot.size()) HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
}

uint8_t ReadStatus(DataFile& f, uint32_t n) {
  FileState& fs = State(f);
  uint8_t status = 0;
  std::size_t got = 0;
  if (int e = fs.dat.ReadAt(SlotOffset(f, n), &status, 1, &got)) HaltIo(Subject(f), e);
  if (got < 1) HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
  return status;
}

void WriteStatus(DataFile& f, uint32_t n, uint8_t status) {
  FileState& fs = State(f);
  if (int e = fs.dat.WriteAt(SlotOffset(f, n), &status, 1)) HaltIo(Subject(f), e);
}

void WriteSlot(DataFile& f, uint32_t n) {
  FileState& fs = State(f);
  if (int e = fs.dat.WriteAt(SlotOffset(f, n), fs.slot.data(), fs.slot.size())) HaltIo(Subject(f), e);
}

void Commit(DataFile& f) {
  FileState& fs = State(f);
  if (int e = fs.dat.Commit()) HaltIo(Subject(f), e);
}

namespace {

// Scans slots from `from` in steps of dir (+1/-1) for a live one, reading
// a run of slots at a time.
uint32_t ScanLive(DataFile& f, uint32_t from, int dir) {
  FileState& fs = State(f);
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
    if (int e = fs.dat.ReadAt(SlotOffset(f, lo), buf.data(), bytes, &got)) HaltIo(Subject(f), e);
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
  FileState& fs = State(f);
  KeyFile& key = *fs.keys[static_cast<std::size_t>(k)];
  uint64_t& seen = fs.key_generation[static_cast<std::size_t>(k)];
  if (seen != fs.generation) {
    if (!key.Refresh()) {
      // Keys are read under the header lock (Statement), so the mark is a
      // dead writer's (KeyWrites).
      assert(HeaderLockInUse(f));
      if (fs.read_only) HaltWith(key.path(), kRebuildKeys, pc::LastDosError());
      RepairKeys(f);
    }
    seen = fs.generation;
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
  FileState& fs = State(f);
  if (fs.read_only) HaltIo(Subject(f), pc::dos_error::kAccessDenied);
}

void EndOwnHold(DataFile& f) {
  FileState& fs = State(f);
  if (!fs.held) return;
  uint32_t n = fs.held;
  fs.held = 0;
  if (n > Slots(f) || !fs.dat.writable()) return;
  uint8_t status = ReadStatus(f, n);
  if (status & kStatusHeld) WriteStatus(f, n, static_cast<uint8_t>(status & ~kStatusHeld));
  if (fs.current == n) fs.current_status = static_cast<uint8_t>(status & ~kStatusHeld);
}

}  // namespace files::detail
