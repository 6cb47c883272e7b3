// ADD, PUT and DELETE. Writes go in the order slot, header, keys, so that a
// statement cut off at any point leaves at worst key entries that disagree
// with the records (found by the checker, mended by BUILD); ADD and PUT
// flush the data file before they return.
#include <cstring>
#include <vector>

#include "tutor/files/detail/access.h"
#include "tutor/files/detail/file_state.h"
#include "tutor/files/detail/header_lock.h"
#include "tutor/files/detail/key_value.h"
#include "tutor/files/statements.h"

namespace files {

using namespace format;
using namespace detail;

namespace {

struct Values {
  std::vector<std::vector<uint8_t>> value;
  std::vector<bool> present;  // false: no entry (OPT key, all components empty)
};

Values KeyValues(const DataFile& f, const uint8_t* data) {
  Values v;
  for (const KeyLayout& k : f.layout().keys) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(k.length));
    BuildKeyValue(k, data, bytes.data());
    v.value.push_back(std::move(bytes));
    v.present.push_back(!(k.opt() && AllComponentsEmpty(k, data)));
  }
  return v;
}

// A key entry names a live record only when its slot lies within the slots
// and is not deleted: a DELETE cut off before its key writes (it writes no
// mark there) leaves entries naming its deleted slot, which readers pass by.
bool NamesLiveSlot(DataFile& f, uint32_t rec) {
  return rec >= 1 && rec <= Slots(f) && !(ReadStatus(f, rec) & kStatusDeleted);
}

// True when a key without duplicates already holds the value for a live
// record other than `self`. Entries of the value that name no live record
// do not count; they go to *stale, for the statement's own key writes to
// remove (under the header lock, with its new change stamp).
bool Repeats(DataFile& f, int k, const std::vector<uint8_t>& value, uint32_t self,
             std::vector<uint32_t>* stale) {
  const KeyLayout& key = f.layout().keys[static_cast<std::size_t>(k)];
  if (key.dup()) return false;
  KeyFile& kf = UseKey(f, k);
  KeyFile::Pos p;
  if (!kf.FindValue(value.data(), &p)) return false;
  for (;;) {
    const uint32_t rec = kf.Record(p);
    if (rec != self) {
      if (NamesLiveSlot(f, rec)) return true;
      stale->push_back(rec);
    }
    if (!kf.Next(&p) || std::memcmp(kf.Value(p), value.data(), value.size()) != 0) return false;
  }
}

// Removes the entries (value, rec) of key k that Repeats found naming no
// live record, except one naming `keep`, the slot the statement writes.
void DropStale(KeyFile& kf, const std::vector<uint8_t>& value, const std::vector<uint32_t>& stale, uint32_t keep) {
  for (uint32_t rec : stale)
    if (rec != keep) kf.Remove(value.data(), rec);
}

// A new slot goes where the slots end, which is where the file ends, or
// within one slot before (an ADD cut off after its slot write). A file that
// ends earlier or later disagrees with its header (damaged since it was
// opened): writing there would leave a hole or go over a record, so it
// halts with 36. Only an EMPTY cut off before it cut the file leaves every
// count 0 and the file long: the cut is finished here.
void MakeRoomForSlot(DataFile& f) {
  FileState& fs = State(f);
  uint64_t size = 0;
  if (int e = fs.dat.Size(&size)) HaltIo(Subject(f), e);
  if (SlotsFit(f, size)) return;
  const uint64_t first = fs.hdr.first_slot;
  if (!CountsZero(f) || size < first) HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
  if (int e = fs.dat.Truncate(first)) HaltIo(Subject(f), e);
}

// The status bits other than the held bit, and the data (the link of a
// live record is not used).
bool SameRecord(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return a.size() == b.size() && !a.empty() && ((a[0] ^ b[0]) & ~kStatusHeld) == 0 &&
         std::memcmp(a.data() + kSlotPrefix, b.data() + kSlotPrefix, a.size() - kSlotPrefix) == 0;
}

// The checks shared by PUT and DELETE: reads the current slot into the slot buffer;
// false (33 posted) when there is no usable current record. The slot is
// read from the file at every statement, under a lock taken afresh or kept
// alike: the comparison with the held copy is what sees another
// workstation's take-over, which no slot in memory may stand in for.
bool CurrentUsable(DataFile& f) {
  FileState& fs = State(f);
  if (fs.current == 0 || fs.current > Slots(f)) {
    Post(kNotAvailable);
    return false;
  }
  ReadSlotFromDisk(f, fs.current);
  uint8_t status = fs.slot[0];
  if ((status & kStatusDeleted) || ((status & kStatusHeld) && fs.held != fs.current)) {
    Post(kNotAvailable);
    return false;
  }
  if (fs.held == fs.current && !SameRecord(fs.slot, fs.held_slot)) {
    // Taken over by another workstation and changed there since this one
    // read it under its hold: writing would undo that change unseen.
    fs.held = 0;
    Post(kNotAvailable);
    return false;
  }
  return true;
}

}  // namespace

void ADD(DataFile& f) {
  FileState& fs = State(f);
  Post(0);
  OpenImplicitly(f, "ERROR IN ADD");
  Statement st(f);
  RequireWritable(f);
  const Layout& l = f.layout();
  Values v = KeyValues(f, f.record());
  std::vector<std::vector<uint32_t>> stale(l.keys.size());
  for (std::size_t k = 0; k < l.keys.size(); ++k) {
    if (v.present[k] && Repeats(f, static_cast<int>(k), v.value[k], 0, &stale[k])) {
      Post(kDuplicate);
      return;
    }
  }
  uint32_t slots = Slots(f);
  uint32_t head = fs.hdr.chain_head;
  uint32_t n;
  bool reclaim = (fs.hdr.attributes & kAttrReclaim) && head != 0 && head <= slots &&
                 (ReadStatus(f, head) & kStatusDeleted);
  // A reclaimed slot still holds the data of the record deleted from it:
  // the values its entries had, should a DELETE cut off before its key
  // writes have left them (they would name the new record).
  Values reclaimed;
  if (reclaim) {
    ReadSlot(f, head);
    n = head;
    reclaimed = KeyValues(f, fs.slot.data() + kSlotPrefix);
    // A link beyond the slots (damage) ends the chain instead of becoming
    // a chain head that no opening accepts.
    const uint32_t link = Get32(fs.slot.data() + 1);
    fs.hdr.chain_head = link <= slots ? link : 0;
    uint32_t deleted = fs.hdr.deleted;
    fs.hdr.deleted = deleted ? deleted - 1 : 0;
  } else {
    if (slots == UINT32_MAX) HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
    MakeRoomForSlot(f);
    n = slots + 1;
    fs.hdr.slots = n;
  }
  fs.slot[0] = kStatusAdded;
  Put32(fs.slot.data() + 1, 0);
  std::memcpy(fs.slot.data() + kSlotPrefix, f.record(), f.record_size());
  WriteSlot(f, n);
  if (n > fs.hdr.highest) fs.hdr.highest = n;
  uint32_t lowest = fs.hdr.lowest;
  if (lowest == 0 || n < lowest) fs.hdr.lowest = n;
  Stamp(f);
  WriteHeader(f);
  KeyWrites lock(f);
  for (std::size_t k = 0; k < l.keys.size(); ++k) {
    const bool left = reclaim && reclaimed.present[k] &&
                      (!v.present[k] || reclaimed.value[k] != v.value[k]);
    if (!v.present[k] && !left) continue;
    KeyFile& kf = UseKey(f, static_cast<int>(k));
    if (left && kf.Contains(reclaimed.value[k].data(), n)) kf.Remove(reclaimed.value[k].data(), n);
    if (v.present[k]) {
      DropStale(kf, v.value[k], stale[k], n);
      kf.Insert(v.value[k].data(), n);
    }
    kf.Flush();
  }
  Commit(f);
  fs.current = n;
  fs.current_status = kStatusAdded;
}

void PUT(DataFile& f) {
  FileState& fs = State(f);
  Post(0);
  if (!f.is_open()) {
    Post(kNotAvailable);
    return;
  }
  Statement st(f);
  if (!CurrentUsable(f)) return;
  RequireWritable(f);
  const Layout& l = f.layout();
  uint32_t n = fs.current;
  // The old values come from the slot on disk, which is what the keys
  // hold even when another workstation rewrote the record since it was read.
  Values old_v = KeyValues(f, fs.slot.data() + kSlotPrefix);
  Values new_v = KeyValues(f, f.record());
  std::vector<bool> changed(l.keys.size());
  std::vector<std::vector<uint32_t>> stale(l.keys.size());
  bool any = false;
  for (std::size_t k = 0; k < l.keys.size(); ++k) {
    changed[k] = old_v.present[k] != new_v.present[k] || old_v.value[k] != new_v.value[k];
    any = any || changed[k];
    if (changed[k] && new_v.present[k] && Repeats(f, static_cast<int>(k), new_v.value[k], n, &stale[k])) {
      Post(kDuplicate);
      return;
    }
  }
  uint8_t status = static_cast<uint8_t>((fs.slot[0] & ~kStatusHeld) | kStatusRewritten);
  fs.slot[0] = status;
  std::memcpy(fs.slot.data() + kSlotPrefix, f.record(), f.record_size());
  WriteSlot(f, n);
  if (fs.held == n) fs.held = 0;
  fs.current_status = status;
  if (any) {
    Stamp(f);
    WriteHeader(f);
    KeyWrites lock(f);
    for (std::size_t k = 0; k < l.keys.size(); ++k) {
      if (!changed[k]) continue;
      KeyFile& kf = UseKey(f, static_cast<int>(k));
      if (old_v.present[k]) kf.Remove(old_v.value[k].data(), n);
      if (new_v.present[k]) {
        DropStale(kf, new_v.value[k], stale[k], n);
        kf.Insert(new_v.value[k].data(), n);
      }
      kf.Flush();
    }
  }
  Commit(f);
}

void DELETE(DataFile& f) {
  FileState& fs = State(f);
  Post(0);
  if (!f.is_open()) {
    Post(kNotAvailable);
    return;
  }
  Statement st(f);
  if (!CurrentUsable(f)) return;
  RequireWritable(f);
  const Layout& l = f.layout();
  uint32_t n = fs.current;
  Values old_v = KeyValues(f, fs.slot.data() + kSlotPrefix);
  fs.slot[0] = static_cast<uint8_t>((fs.slot[0] | kStatusDeleted) & ~kStatusHeld);
  Put32(fs.slot.data() + 1, fs.hdr.chain_head);
  if (int e = fs.dat.WriteAt(SlotOffset(f, n), fs.slot.data(), kSlotPrefix)) HaltIo(Subject(f), e);
  fs.hdr.chain_head = n;
  fs.hdr.deleted = fs.hdr.deleted + 1;
  if (n == fs.hdr.highest) fs.hdr.highest = n > 1 ? PrevLive(f, n - 1) : 0;
  if (n == fs.hdr.lowest) fs.hdr.lowest = NextLive(f, n + 1);
  Stamp(f);
  WriteHeader(f);
  KeyWrites lock(f);
  for (std::size_t k = 0; k < l.keys.size(); ++k) {
    if (!old_v.present[k]) continue;
    KeyFile& kf = UseKey(f, static_cast<int>(k));
    kf.Remove(old_v.value[k].data(), n);
    kf.Flush();
  }
  if (fs.held == n) fs.held = 0;
  fs.current = 0;
}

}  // namespace files
