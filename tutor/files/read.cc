// GET, SET, NEXT, PREVIOUS, SKIP, EOF, BOF, POINTER, RECORDS, CACHE and
// UNCACHE.
#include <cstring>
#include <vector>

#include "tutor/files/detail/access.h"
#include "tutor/files/detail/key_value.h"
#include "tutor/files/detail/read_held.h"
#include "tutor/files/statements.h"

namespace files {

using namespace format;
using namespace detail;
using SeqMode = DataFile::SeqMode;

namespace {

std::vector<uint8_t> BufferValue(DataFile& f, int k) {
  const KeyLayout& key = f.layout().keys[static_cast<std::size_t>(k)];
  std::vector<uint8_t> v(static_cast<std::size_t>(key.length));
  BuildKeyValue(key, f.record(), v.data());
  return v;
}

void SetAt(const Key& k, bool with_rec, uint32_t n) {
  DataFile& f = k.file();
  Post(0);
  OpenImplicitly(f, "ERROR IN SET");
  Statement st(f);
  Order order(f, k.index());
  std::vector<uint8_t> v = BufferValue(f, k.index());
  Item e = order.AtOrAbove(v, with_rec ? n : 0);
  bool exact = e.ok && e.value == v && (!with_rec || e.rec == n);
  f.seq_key = k.index();
  f.seq_mode = SeqMode::kOn;
  f.seq_value = exact ? e.value : v;
  f.seq_rec = exact ? e.rec : (with_rec ? n : 0);
  f.seq_pos = e.pos;
  f.seq_version = exact ? e.version : 0;
  f.eof = !e.ok;
  f.bof = !exact && !order.Before(e.ok ? e : Item{true, f.seq_rec, v}).ok;
}

void SetStart(DataFile& f, int key) {
  Post(0);
  OpenImplicitly(f, "ERROR IN SET");
  Statement st(f);
  f.seq_key = key;
  f.seq_mode = SeqMode::kStart;
  f.seq_value.clear();
  f.seq_rec = 0;
  f.seq_version = 0;
  bool empty = key < 0 ? Live(f) == 0 : !Order(f, key).First().ok;
  f.eof = f.bof = empty;
}

// NEXT or PREVIOUS in key order from the leaf position the last step left,
// while the key's tree in memory is the one that position was taken in:
// the neighbour is read in place, with no search, no copy of entries and
// no wait (nothing armed, nothing held). False, having changed nothing,
// when the step must go the general way: at either end of the key, on a
// key entry naming a deleted or missing slot, or on entries out of order
// (which the general way halts on).
bool StepInPlace(DataFile& f, bool forward) {
  if (f.seq_key < 0 || f.arm != DataFile::Arm::kNone || f.held) return false;
  if (f.seq_mode != (forward ? SeqMode::kAfter : SeqMode::kBefore)) return false;
  KeyFile& kf = UseKey(f, f.seq_key);
  const std::size_t len = static_cast<std::size_t>(kf.key_length());
  if (f.seq_version == 0 || f.seq_version != kf.version() || f.seq_value.size() != len) return false;
  KeyFile::Pos p = f.seq_pos;
  if (!kf.Valid(p) || !(forward ? kf.Next(&p) : kf.Prev(&p))) return false;
  const uint8_t* value = kf.Value(p);
  uint32_t rec = kf.Record(p);
  int dir = forward ? 1 : -1;
  if (CompareEntry(value, rec, f.seq_value.data(), f.seq_rec, kf.key_length()) * dir <= 0) return false;
  if (rec == 0 || rec > Slots(f)) return false;
  ReadSlot(f, rec);
  uint8_t status = f.slot[0];
  if (status & kStatusDeleted) return false;
  std::memcpy(f.record(), f.slot.data() + kSlotPrefix, f.record_size());
  f.current = rec;
  f.current_status = status;
  std::memcpy(f.seq_value.data(), value, len);
  f.seq_rec = rec;
  f.seq_pos = p;
  KeyFile::Pos beyond = p;
  bool last = !(forward ? kf.Next(&beyond) : kf.Prev(&beyond));
  if (forward) {
    f.bof = false;
    f.eof = last;
  } else {
    f.eof = false;
    f.bof = last;
  }
  return true;
}

void Step(DataFile& f, bool forward) {
  Post(0);
  if (!f.is_open()) {
    Post(kNotAvailable);
    return;
  }
  Statement st(f);
  if (StepInPlace(f, forward)) return;
  Order order(f, f.seq_key);
  Item last;
  auto locate = [&](bool skip) {
    if (!skip) last = forward ? order.NextOf() : order.PrevOf();
    else last = forward ? order.After(last) : order.Before(last);
    return last;
  };
  auto accept = [&](const Item& e) {
    f.seq_mode = forward ? SeqMode::kAfter : SeqMode::kBefore;
    f.seq_value = e.value;
    f.seq_rec = e.rec;
    f.seq_pos = e.pos;
    f.seq_version = e.version;
    if (forward) {
      f.bof = false;
      f.eof = f.seq_key < 0 ? e.rec >= H32(f, kOffHighest) && !order.After(e).ok : !order.After(e).ok;
    } else {
      f.eof = false;
      f.bof = f.seq_key < 0 ? e.rec <= H32(f, kOffLowest) && !order.Before(e).ok : !order.Before(e).ok;
    }
  };
  if (!ReadHeld(f, st, locate, accept, kNotAvailable) && ERRORCODE() == kNotAvailable) {
    if (forward) f.eof = true;
    else f.bof = true;
  }
}

}  // namespace

void GET(DataFile& f, int64_t n) {
  Post(0);
  OpenImplicitly(f, "ERROR FROM GET");
  Statement st(f);
  if (n <= 0 || n > Slots(f)) {
    EndOwnHold(f);
    f.arm = DataFile::Arm::kNone;
    f.current = 0;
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
    if (last.ok && last.value != v) last.ok = false;
    return last;
  };
  ReadHeld(f, st, locate, [](const Item&) {}, kNotFound);
}

void SET(DataFile& f) { SetStart(f, -1); }
void SET(const Key& k) { SetStart(k.file(), k.index()); }
void SET(const Key& k, const Key&) { SetAt(k, false, 0); }
void SET(const Key& k, const Key&, int64_t n) {
  SetAt(k, true, n < 0 ? 0 : n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n));
}

void NEXT(DataFile& f) { Step(f, true); }
void PREVIOUS(DataFile& f) { Step(f, false); }

void SKIP(DataFile& f, int64_t n) {
  Post(0);
  if (!f.is_open() || n == 0) return;
  Statement st(f);
  Order order(f, f.seq_key);
  bool forward = n > 0;
  uint64_t count = static_cast<uint64_t>(forward ? n : -n);
  Item e = forward ? order.NextOf() : order.PrevOf();
  for (uint64_t i = 1; e.ok && i < count; ++i) e = forward ? order.After(e) : order.Before(e);
  if (!e.ok) {
    f.seq_mode = forward ? SeqMode::kAfterLast : SeqMode::kBeforeFirst;
    if (forward) f.eof = true;
    else f.bof = true;
    return;
  }
  f.seq_mode = forward ? SeqMode::kAfter : SeqMode::kBefore;
  f.seq_value = e.value;
  f.seq_rec = e.rec;
  f.seq_pos = e.pos;
  f.seq_version = e.version;
  if (forward) {
    f.bof = false;
    f.eof = !order.After(e).ok;
  } else {
    f.eof = false;
    f.bof = !order.Before(e).ok;
  }
}

int EOF_(DataFile& f) {
  if (!f.is_open()) return 1;
  Statement st(f);
  return Live(f) == 0 || f.eof ? 1 : 0;
}

int BOF(DataFile& f) {
  if (!f.is_open()) return 1;
  Statement st(f);
  return Live(f) == 0 || f.bof ? 1 : 0;
}

uint32_t POINTER(const DataFile& f) { return f.is_open() ? f.current : 0; }

uint32_t RECORDS(DataFile& f) {
  int saved = ERRORCODE();
  OpenImplicitly(f, "ERROR IN OPEN");
  Statement st(f);
  Post(saved);
  return Live(f);
}

void CACHE(const Key& k, double amount) {
  DataFile& f = k.file();
  Post(0);
  if (amount <= 0 || !f.is_open()) return;
  f.keys[static_cast<std::size_t>(k.index())]->SetCacheLimit(std::size_t{1} << 20);
}

void UNCACHE(const Key& k) {
  DataFile& f = k.file();
  Post(0);
  if (!f.is_open()) return;
  KeyFile& kf = *f.keys[static_cast<std::size_t>(k.index())];
  kf.SetCacheLimit(0);
  kf.Trim();
  kf.SetCacheLimit(f.cache_limit_default);
}

}  // namespace files
