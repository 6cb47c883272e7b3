/*
 * Steps through a file's entries, either live slots by record number or the entries of one key
 * file, with the same calls for both. NextOf and PrevOf turn the stored sequence state into one of
 * these steps; they only read that state, so moving it on is left to the caller. In key order each
 * step first fetches the key file into kf_, which FromPos, Placed and Beyond then use without a
 * null test. A remembered position is only a shortcut: when it no longer fits, the entry is found
 * again by value and record number.
 */
#include "tutor/files/detail/sequence.h"

#include <cstring>

#include "tutor/files/detail/access.h"
#include "tutor/files/detail/file_state.h"
#include "tutor/files/detail/key_value.h"
#include "tutor/files/errors.h"

namespace files::detail {

using SeqMode = FileState::SeqMode;

Order::Order(DataFile& f, int key) : f_(f), key_(key) {}

KeyFile* Order::Kf() { return key_ >= 0 ? &UseKey(f_, key_) : nullptr; }

Item Order::FromPos(const KeyFile::Pos& p) {
  Item it;
  if (!kf_->Valid(p)) return it;
  it.ok = true;
  it.rec = kf_->Record(p);
  const uint8_t* v = kf_->Value(p);
  it.value.assign(v, v + kf_->key_length());
  it.pos = p;
  it.version = kf_->version();
  return it;
}

bool Order::Placed(const Item& e) {
  // The version is tested before the position is used, because a place taken in an older tree may
  // now point at something else.
  if (!e.ok || e.version != kf_->version() || !kf_->Valid(e.pos)) return false;
  return kf_->Record(e.pos) == e.rec && e.value.size() == static_cast<std::size_t>(kf_->key_length()) &&
         std::memcmp(kf_->Value(e.pos), e.value.data(), e.value.size()) == 0;
}

Item Order::First() {
  kf_ = Kf();
  if (!kf_) {
    Item it;
    it.rec = NextLive(f_, 1);
    it.ok = it.rec != 0;
    return it;
  }
  return FromPos(kf_->First());
}

Item Order::Last() {
  kf_ = Kf();
  if (!kf_) {
    Item it;
    it.rec = PrevLive(f_, Slots(f_));
    it.ok = it.rec != 0;
    return it;
  }
  return FromPos(kf_->Last());
}

Item Order::AtOrAbove(const std::vector<uint8_t>& value, uint32_t rec) {
  kf_ = Kf();
  if (!kf_) {
    Item it;
    it.rec = NextLive(f_, rec == 0 ? 1 : rec);
    it.ok = it.rec != 0;
    return it;
  }
  return FromPos(kf_->LowerBound(value.data(), rec));
}

Item Order::After(const Item& e) {
  kf_ = Kf();
  if (!kf_) {
    Item it;
    // At UINT32_MAX, e.rec + 1 would wrap to 0, so the walk ends here.
    it.rec = e.rec == UINT32_MAX ? 0 : NextLive(f_, e.rec + 1);
    it.ok = it.rec != 0;
    return it;
  }
  if (Placed(e)) {
    KeyFile::Pos p = e.pos;
    if (!kf_->Next(&p)) return {};
    return Beyond(FromPos(p), e, +1);
  }
  KeyFile::Pos p = kf_->LowerBound(e.value.data(), e.rec);
  // Steps on only if e is still there; if it was removed, LowerBound already stands on its
  // successor.
  if (kf_->Valid(p) && Same(FromPos(p), e.value, e.rec) && !kf_->Next(&p)) return {};
  return Beyond(FromPos(p), e, +1);
}

Item Order::Before(const Item& e) {
  kf_ = Kf();
  if (!kf_) {
    Item it;
    it.rec = e.rec <= 1 ? 0 : PrevLive(f_, e.rec - 1);
    it.ok = it.rec != 0;
    return it;
  }
  // No Same test is needed: the entry before the first one at or above e lies below e whether or
  // not e remains.
  KeyFile::Pos p = Placed(e) ? e.pos : kf_->LowerBound(e.value.data(), e.rec);
  if (!kf_->Prev(&p)) return {};
  return Beyond(FromPos(p), e, -1);
}

// The entry found after (dir +1) or before (dir -1) e must lie beyond it in
// key order. In a damaged node (entries repeated or out of order) it may
// not, and since every step finds its place again by value, NEXT would go
// round in a circle: that is an invalid key file.
Item Order::Beyond(Item found, const Item& e, int dir) {
  // Going forward from (A, 9) to (A, 7) compares as -1, and -1 * +1 <= 0 halts; meeting e itself
  // gives 0 and halts too.
  if (found.ok && e.value.size() >= static_cast<std::size_t>(kf_->key_length()) &&
      CompareEntry(found.value.data(), found.rec, e.value.data(), e.rec, kf_->key_length()) * dir <= 0)
    HaltWith(kf_->path(), kInvalidKeyFile, pc::LastDosError());
  return found;
}

bool Order::Same(const Item& a, const std::vector<uint8_t>& value, uint32_t rec) const {
  if (!a.ok || a.rec != rec) return false;
  return key_ < 0 || a.value == value;
}

Item Order::Anchor() const {
  const FileState& fs = State(f_);
  Item at;
  at.ok = true;
  at.rec = fs.seq_rec;
  at.value = fs.seq_value;
  at.pos = fs.seq_pos;
  at.version = fs.seq_version;
  return at;
}

Item Order::NextOf() {
  const FileState& fs = State(f_);
  switch (fs.seq_mode) {
    case SeqMode::kStart:
    case SeqMode::kBeforeFirst: return First();
    case SeqMode::kAfterLast: return {};
    case SeqMode::kOn:
    // The anchor itself is the answer here, or the entry that follows its place if it is gone.
    case SeqMode::kBefore: return AtOrAbove(fs.seq_value, fs.seq_rec);
    case SeqMode::kAfter: return After(Anchor());
  }
  return {};
}

Item Order::PrevOf() {
  const FileState& fs = State(f_);
  Item at = Anchor();
  switch (fs.seq_mode) {
    case SeqMode::kStart:
    case SeqMode::kAfterLast: return Last();
    case SeqMode::kBeforeFirst: return {};
    case SeqMode::kOn:
    case SeqMode::kAfter: {
      // The last entry at or below `at`.
      if (key_ >= 0) {
        kf_ = Kf();
        if (Placed(at)) return at;
      }
      Item e = AtOrAbove(fs.seq_value, fs.seq_rec);
      if (Same(e, fs.seq_value, fs.seq_rec)) return e;
      // The anchor is gone, so the nearest entry below its place is taken.
      if (key_ >= 0) return Before(at);
      Item prev;
      prev.rec = at.rec == 0 ? 0 : PrevLive(f_, at.rec);
      prev.ok = prev.rec != 0;
      return prev;
    }
    case SeqMode::kBefore: return Before(at);
  }
  return {};
}

}  // namespace files::detail
