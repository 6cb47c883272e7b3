// GET, SET, NEXT, PREVIOUS, SKIP, EOF, BOF, POINTER, RECORDS, CACHE and
// UNCACHE.
#include <cstring>
#include <vector>

#include "tutor/files/detail/access.h"
#include "tutor/files/detail/file_state.h"
#include "tutor/files/detail/key_value.h"
#include "tutor/files/detail/read_held.h"
#include "tutor/files/statements.h"

namespace files {

using namespace format;
using namespace detail;
using SeqMode = FileState::SeqMode;

namespace {

// Built from what the record buffer holds now. SetAt and GET by key take the value once, before a
// read can overwrite the buffer.
std::vector<uint8_t> BufferValue(DataFile& f, int k) {
  const KeyLayout& key = f.layout().keys[static_cast<std::size_t>(k)];
  std::vector<uint8_t> v(static_cast<std::size_t>(key.length));
  BuildKeyValue(key, f.record(), v.data());
  return v;
}

// Stands the sequence on the first entry at or above the buffer's value, or on the sought value
// itself when no entry matches exactly. Without with_rec the search starts at record 0, so among
// duplicates the lowest record number is taken.
void SetAt(const Key& k, bool with_rec, uint32_t n) {
  DataFile& f = k.file();
  FileState& fs = State(f);
  Post(0);
  OpenImplicitly(f, "ERROR IN SET");
  Statement st(f);
  Order order(f, k.index());
  std::vector<uint8_t> v = BufferValue(f, k.index());
  Item e = order.AtOrAbove(v, with_rec ? n : 0);
  bool exact = e.ok && e.value == v && (!with_rec || e.rec == n);
  fs.seq_key = k.index();
  fs.seq_mode = SeqMode::kOn;
  fs.seq_value = exact ? e.value : v;
  fs.seq_rec = exact ? e.rec : (with_rec ? n : 0);
  fs.seq_pos = e.pos;
  // Version 0 tells StepInPlace that seq_pos does not belong to the stored value.
  fs.seq_version = exact ? e.version : 0;
  fs.eof = !e.ok;
  // With entries 10 and 20: seeking 5 finds 10 with nothing before it, so BOF; seeking 15 finds 20
  // with 10 before it, so neither flag; seeking 25 finds nothing, so EOF, and the look back starts
  // from the sought value.
  fs.bof = !exact && !order.Before(e.ok ? e : Item{true, fs.seq_rec, v}).ok;
}

void SetStart(DataFile& f, int key) {
  FileState& fs = State(f);
  Post(0);
  OpenImplicitly(f, "ERROR IN SET");
  Statement st(f);
  fs.seq_key = key;
  fs.seq_mode = SeqMode::kStart;
  fs.seq_value.clear();
  fs.seq_rec = 0;
  fs.seq_version = 0;
  bool empty = key < 0 ? Live(f) == 0 : !Order(f, key).First().ok;
  fs.eof = fs.bof = empty;
}

// NEXT or PREVIOUS in key order from the leaf position the last step left,
// while the key's tree in memory is the one that position was taken in:
// the neighbour is read in place, with no search, no copy of entries and
// no wait (nothing armed, nothing held). False, having changed nothing,
// when the step must go the general way: at either end of the key, on a
// key entry naming a deleted or missing slot, or on entries out of order
// (which the general way halts on).
bool StepInPlace(DataFile& f, bool forward) {
  FileState& fs = State(f);
  if (fs.seq_key < 0 || fs.arm != FileState::Arm::kNone || fs.held) return false;
  if (fs.seq_mode != (forward ? SeqMode::kAfter : SeqMode::kBefore)) return false;
  KeyFile& kf = UseKey(f, fs.seq_key);
  const std::size_t len = static_cast<std::size_t>(kf.key_length());
  // A leaf position holds only in the tree version it was taken in. The size test also makes the
  // copy of len bytes into seq_value below fit.
  if (fs.seq_version == 0 || fs.seq_version != kf.version() || fs.seq_value.size() != len) return false;
  KeyFile::Pos p = fs.seq_pos;
  if (!kf.Valid(p) || !(forward ? kf.Next(&p) : kf.Prev(&p))) return false;
  const uint8_t* value = kf.Value(p);
  uint32_t rec = kf.Record(p);
  int dir = forward ? 1 : -1;
  // dir turns the sign for PREVIOUS: the neighbour must lie strictly beyond the last entry, and an
  // equal one is refused too.
  if (CompareEntry(value, rec, fs.seq_value.data(), fs.seq_rec, kf.key_length()) * dir <= 0) return false;
  if (rec == 0 || rec > Slots(f)) return false;
  ReadSlot(f, rec);
  uint8_t status = fs.slot[0];
  if (status & kStatusDeleted) return false;
  std::memcpy(f.record(), fs.slot.data() + kSlotPrefix, f.record_size());
  fs.current = rec;
  fs.current_status = status;
  std::memcpy(fs.seq_value.data(), value, len);
  fs.seq_rec = rec;
  fs.seq_pos = p;
  KeyFile::Pos beyond = p;
  // Looks one entry further, so the flag is up as soon as the last record is read: with three
  // entries the third NEXT sets EOF, not a fourth that fails.
  bool last = !(forward ? kf.Next(&beyond) : kf.Prev(&beyond));
  if (forward) {
    fs.bof = false;
    fs.eof = last;
  } else {
    fs.eof = false;
    fs.bof = last;
  }
  return true;
}

void Step(DataFile& f, bool forward) {
  FileState& fs = State(f);
  Post(0);
  if (!f.is_open()) {
    Post(kNotAvailable);
    return;
  }
  Statement st(f);
  if (StepInPlace(f, forward)) return;
  Order order(f, fs.seq_key);
  Item last;
  // With skip the search goes on from the candidate of the call before, kept in last; the sequence
  // itself moves only in accept.
  auto locate = [&](bool skip) {
    if (!skip) last = forward ? order.NextOf() : order.PrevOf();
    else last = forward ? order.After(last) : order.Before(last);
    return last;
  };
  auto accept = [&](const Item& e) {
    fs.seq_mode = forward ? SeqMode::kAfter : SeqMode::kBefore;
    fs.seq_value = e.value;
    fs.seq_rec = e.rec;
    fs.seq_pos = e.pos;
    fs.seq_version = e.version;
    if (forward) {
      fs.bof = false;
      // In record order a number below highest counts as not the end without a search; After is
      // asked only from highest on.
      fs.eof = fs.seq_key < 0 ? e.rec >= fs.hdr.highest && !order.After(e).ok : !order.After(e).ok;
    } else {
      fs.eof = false;
      fs.bof = fs.seq_key < 0 ? e.rec <= fs.hdr.lowest && !order.Before(e).ok : !order.Before(e).ok;
    }
  };
  if (!ReadHeld(f, st, locate, accept, kNotAvailable) && ERRORCODE() == kNotAvailable) {
    if (forward) fs.eof = true;
    else fs.bof = true;
  }
}

}  // namespace

void GET(DataFile& f, int64_t n) {
  FileState& fs = State(f);
  Post(0);
  OpenImplicitly(f, "ERROR FROM GET");
  Statement st(f);
  // Tested on 64 bits, before the cast below could wrap: 4294967297 would become record 1. A miss
  // here also ends the own hold and makes POINTER 0.
  if (n <= 0 || n > Slots(f)) {
    EndOwnHold(f);
    fs.arm = FileState::Arm::kNone;
    fs.current = 0;
    Post(kNotFound);
    return;
  }
  auto locate = [&](bool skip) {
    Item it;
    it.ok = !skip;
    it.rec = static_cast<uint32_t>(n);
    return it;
  };
  ReadHeld(f, st, locate, [](const Item&) {}, kNotFound);
}

void GET(DataFile& f, const Key& k) {
  Post(0);
  OpenImplicitly(f, "ERROR FROM GET");
  Statement st(f);
  Order order(f, k.index());
  std::vector<uint8_t> v = BufferValue(f, k.index());
  Item last;
  auto locate = [&](bool skip) {
    last = skip ? order.After(last) : order.AtOrAbove(v, 0);
    // Duplicates are tried in turn until the value changes; AtOrAbove itself may already land on a
    // higher value.
    if (last.ok && last.value != v) last.ok = false;
    return last;
  };
  ReadHeld(f, st, locate, [](const Item&) {}, kNotFound);
}

void SET(DataFile& f) { SetStart(f, -1); }
void SET(const Key& k) { SetStart(k.file(), k.index()); }
void SET(const Key& k, const Key&) { SetAt(k, false, 0); }
void SET(const Key& k, const Key&, int64_t n) {
  // Clamped to the range of a record number: -5 becomes 0, 5000000000 becomes 4294967295.
  SetAt(k, true, n < 0 ? 0 : n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n));
}

void NEXT(DataFile& f) { Step(f, true); }
void PREVIOUS(DataFile& f) { Step(f, false); }

// Moves the sequence but leaves the record buffer and POINTER alone. From the start, SKIP 2 passes
// two entries and the following NEXT reads the third.
void SKIP(DataFile& f, int64_t n) {
  FileState& fs = State(f);
  Post(0);
  if (!f.is_open() || n == 0) return;
  Statement st(f);
  Order order(f, fs.seq_key);
  bool forward = n > 0;
  uint64_t count = static_cast<uint64_t>(forward ? n : -n);
  Item e = forward ? order.NextOf() : order.PrevOf();
  for (uint64_t i = 1; e.ok && i < count; ++i) e = forward ? order.After(e) : order.Before(e);
  // Running off the end is no error: the code stays 0, and only the mode and that end's flag
  // change.
  if (!e.ok) {
    fs.seq_mode = forward ? SeqMode::kAfterLast : SeqMode::kBeforeFirst;
    if (forward) fs.eof = true;
    else fs.bof = true;
    return;
  }
  fs.seq_mode = forward ? SeqMode::kAfter : SeqMode::kBefore;
  fs.seq_value = e.value;
  fs.seq_rec = e.rec;
  fs.seq_pos = e.pos;
  fs.seq_version = e.version;
  if (forward) {
    fs.bof = false;
    fs.eof = !order.After(e).ok;
  } else {
    fs.eof = false;
    fs.bof = !order.Before(e).ok;
  }
}

int EOF_(DataFile& f) {
  FileState& fs = State(f);
  if (!f.is_open()) return 1;
  Statement st(f);
  // A file without live records is at its end whatever the flag says.
  return Live(f) == 0 || fs.eof ? 1 : 0;
}

int BOF(DataFile& f) {
  FileState& fs = State(f);
  if (!f.is_open()) return 1;
  Statement st(f);
  return Live(f) == 0 || fs.bof ? 1 : 0;
}

uint32_t POINTER(const DataFile& f) { return f.is_open() ? State(f).current : 0; }

uint32_t RECORDS(DataFile& f) {
  int saved = ERRORCODE();
  OpenImplicitly(f, "ERROR IN OPEN");
  Statement st(f);
  // Puts back the caller's code, which an implicit opening may have replaced.
  Post(saved);
  return Live(f);
}

void CACHE(const Key& k, double amount) {
  DataFile& f = k.file();
  FileState& fs = State(f);
  Post(0);
  if (amount <= 0 || !f.is_open()) return;
  // The size of amount does not matter, 0.5 and 500 both give 1048576. OpenFile sets the default
  // limit again, so CACHE has to follow each opening.
  fs.keys[static_cast<std::size_t>(k.index())]->SetCacheLimit(std::size_t{1} << 20);
}

void UNCACHE(const Key& k) {
  DataFile& f = k.file();
  FileState& fs = State(f);
  Post(0);
  if (!f.is_open()) return;
  KeyFile& kf = *fs.keys[static_cast<std::size_t>(k.index())];
  // The limit must be 0 while Trim runs; the default comes back only afterwards.
  kf.SetCacheLimit(0);
  kf.Trim();
  kf.SetCacheLimit(fs.cache_limit_default);
}

}  // namespace files
