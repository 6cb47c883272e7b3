/*
 * Keeps one key's entries in a tree of 512-byte nodes, each entry a 4-byte number followed by the
 * key value. In a leaf (level 1) the number is a record; above the leaves it is a child node, and
 * the value repeats that child's last value. Searches go down through Node, which reads and checks
 * blocks into a cache indexed by node number, then along the doubly linked leaves. Insert and
 * Remove change cached nodes and the header in memory only, and Flush writes them out. Damage
 * found on the way stops the program through Corrupt rather than being returned.
 */
#include "tutor/files/detail/key_file.h"

#include <algorithm>
#include <cstring>

#include "tutor/files/detail/coding.h"
#include "tutor/files/detail/key_value.h"
#include "tutor/files/errors.h"

namespace files {

using namespace format;

// The fields follow one another and fill the header; the mark byte comes
// right after it (Flush clears it with the header's own write).
static_assert(kKhRoot == 0 && kKhEntries == kKhRoot + 4 && kKhHighest == kKhEntries + 4 &&
              kKhLastLeaf == kKhHighest + 4 && kKhLastRecord == kKhLastLeaf + 4 &&
              kKhFirstRecord == kKhLastRecord + 4 && kKhFreeHead == kKhFirstRecord + 4 &&
              kKhFlags == kKhFreeHead + 4 && kKhMaxEntries == kKhFlags + 1 && kKhComponents == kKhMaxEntries + 1 &&
              kKhEntryLength == kKhComponents + 1 && kKhLevels == kKhEntryLength + 2 &&
              kKeyHeaderSize == kKhLevels + 2 && kKhMark == kKeyHeaderSize);

// Fills exactly the first kKeyHeaderSize bytes at p and leaves the mark byte after them alone, so
// a caller that writes more must set that byte itself, as Flush does with a zeroed buffer.
void KeyHeader::EncodeTo(uint8_t* p) const {
  Put32(p + kKhRoot, root);
  Put32(p + kKhEntries, entries);
  Put32(p + kKhHighest, highest);
  Put32(p + kKhLastLeaf, last_leaf);
  Put32(p + kKhLastRecord, last_record);
  Put32(p + kKhFirstRecord, first_record);
  Put32(p + kKhFreeHead, free_head);
  p[kKhFlags] = flags;
  p[kKhMaxEntries] = max_entries;
  p[kKhComponents] = components;
  Put16(p + kKhEntryLength, entry_length);
  Put16(p + kKhLevels, levels);
}

// Checks nothing: LoadHeader compares the result with the declared key before it lets it replace
// h_.
KeyHeader KeyHeader::DecodeFrom(const uint8_t* p) {
  KeyHeader h;
  h.root = Get32(p + kKhRoot);
  h.entries = Get32(p + kKhEntries);
  h.highest = Get32(p + kKhHighest);
  h.last_leaf = Get32(p + kKhLastLeaf);
  h.last_record = Get32(p + kKhLastRecord);
  h.first_record = Get32(p + kKhFirstRecord);
  h.free_head = Get32(p + kKhFreeHead);
  h.flags = p[kKhFlags];
  h.max_entries = p[kKhMaxEntries];
  h.components = p[kKhComponents];
  h.entry_length = Get16(p + kKhEntryLength);
  h.levels = Get16(p + kKhLevels);
  return h;
}

// A key of length 4 gives entries of 8 bytes and 499 / 8 = 62 entries a node. The entry length
// needs its two bytes, since a 255-byte key makes entries of 259.
KeyHeader KeyHeader::Empty(const KeyLayout& key) {
  // The maximum entries a node holds are stored (one byte) and checked
  // against the key files on disk: 499 bytes of entries per node.
  static_assert(kNodeSpace == 499 && kNodeSpace / (1 + 4) <= UINT8_MAX);
  KeyHeader h;
  h.flags = key.flags;
  h.max_entries = static_cast<uint8_t>(MaxEntries(key.length));
  h.components = static_cast<uint8_t>(key.components.size());
  h.entry_length = static_cast<uint16_t>(key.length + 4);
  return h;
}

namespace {
// One counter for all key files of the process, so no two files and no two states of one file
// share a version. It is raised before use, which leaves 0 free to mean "not known" in a
// remembered position.
uint64_t g_key_versions = 0;
}

KeyFile::KeyFile(const KeyLayout& key)
    : key_(key), entry_len_(key.length + 4), max_(MaxEntries(key.length)), h_(KeyHeader::Empty(key)) {
  Bump();
}

// Makes remembered positions stale. It has to run whenever an entry may change its node or index,
// or when the nodes may come from another state of the file.
void KeyFile::Bump() { version_ = ++g_key_versions; }

// Drops changed nodes too, without writing them: whatever must survive has to go through Flush
// first. Pointers handed out by Node or Mutable are dead afterwards.
void KeyFile::ClearCache() {
  cache_.clear();
  cached_ = 0;
  dirty_.clear();
  Bump();
}

// Finds or makes the cache place of node n; a new place is empty, and the caller fills it. Each
// node has an allocation of its own, so growing the table moves only the pointers to them, and
// block addresses already handed out stay good. Split depends on this while it holds two nodes and
// loads others.
KeyFile::Cached& KeyFile::Slot(uint32_t n) {
  if (n >= cache_.size()) cache_.resize(std::size_t{n} + 1);
  if (!cache_[n]) {
    cache_[n] = std::make_unique<Cached>();
    ++cached_;
  }
  return *cache_[n];
}

// The name and modes are remembered before the attempt because Reopen repeats it with them. The
// header is not read here; h_ does not describe the file until LoadHeader has succeeded.
int KeyFile::Open(std::string_view dos_name, pc::DosAccess access, pc::DosShare share) {
  ClearCache();
  dos_name_ = dos_name;
  access_ = access;
  share_ = share;
  return file_.Open(dos_name, access, share);
}

// Only a failure to create the file comes back as a code; a failure to write the empty tree halts
// inside MakeEmpty.
int KeyFile::Create(std::string_view dos_name, pc::DosShare share, const std::string& mode_of) {
  ClearCache();
  dos_name_ = dos_name;
  access_ = pc::DosAccess::kReadWrite;
  share_ = share;
  if (int e = file_.Create(dos_name, share, mode_of)) return e;
  MakeEmpty();
  return 0;
}

// Nodes and header changes not yet flushed are discarded.
void KeyFile::Close() {
  file_.Close();
  ClearCache();
  header_dirty_ = false;
}

// Does not return: IndexOfChild ends with this call in place of a result, and the checks below go
// on as if the bad case were excluded.
void KeyFile::Corrupt() { HaltWith(file_.path(), kInvalidKeyFile, pc::LastDosError()); }

// Reads the header and its mark in one read. The new header is adopted only after all checks pass,
// so an error leaves h_ and mark_ as they were. A file that ends right after the 35 header bytes
// counts as unmarked.
int KeyFile::LoadHeader() {
  uint8_t buf[kKhMark + 1];
  std::size_t got = 0;
  if (int e = file_.ReadAt(0, buf, sizeof buf, &got)) return e;
  if (got < kKeyHeaderSize) return kInvalidKeyFile;
  KeyHeader h = KeyHeader::DecodeFrom(buf);
  if (h.entry_length != entry_len_) return kFileMismatch;
  // Only the duplicate, case and required bits must agree with the declaration; a difference in
  // the low four bits, KEY against INDEX, is let through.
  if ((h.flags & kKeyCheckedBits) != (key_.flags & kKeyCheckedBits)) return kInvalidKeyDecl;
  h_ = h;
  mark_ = got > kKhMark ? buf[kKhMark] : 0;
  header_dirty_ = false;
  return 0;
}

// Needs the header loaded. With highest = 3 the file must hold blocks 0 to 3, at least 2048 bytes;
// more is accepted if it is whole blocks. The sum is made in 64 bits because highest + 1 could
// wrap to 0 in 32.
int KeyFile::CheckLength() {
  uint64_t size = 0;
  if (int e = file_.Size(&size)) return e;
  if (size % kBlockSize != 0 || size < (uint64_t{h_.highest} + 1) * kBlockSize) return kRebuildKeys;
  return 0;
}

// Opens by name again, which is what reaches a file renamed into the old one's place; the old
// handle would go on reading the replaced file.
int KeyFile::Reopen() {
  file_.Close();
  ClearCache();
  if (int e = file_.Open(dos_name_, access_, share_)) return e;
  return LoadHeader();
}

// Brings the object up to date after another workstation may have written. False means a mark is
// still set, so the tree may be half changed and must not be relied on. Errors do not come back: a
// header that does not fit halts as a damaged file, others as I/O errors.
bool KeyFile::Refresh() {
  ClearCache();
  int e = LoadHeader();
  if (e == 0 && mark_ == kMarkReplaced) {
    // BUILD renamed a new key file over the one this object reads.
    e = Reopen();
  }
  if (e == kInvalidKeyFile || e == kFileMismatch || e == kInvalidKeyDecl) Corrupt();
  // After a failed Reopen no file is open to give its path, so the path is made from the DOS name.
  if (e) HaltIo(file_.is_open() ? file_.path() : pc::HostPath(dos_name_), e);
  return mark_ == 0;
}

// Writes the single byte at offset 35 and leaves the header on disk as it was. The header lock
// must be in use, not merely kept, or the keeping timer could release it among the node writes.
void KeyFile::SetChangingMark() {
  const uint8_t changing = kMarkChanging;
  if (int e = file_.WriteAt(kKhMark, &changing, 1)) HaltIo(file_.path(), e);
}

// Frees memory, not entries: the version stays, since a position still names the same entry after
// the node is read back. Block pointers do not survive it, so it must not run in the middle of a
// search or change.
void KeyFile::Trim() {
  if (cached_ <= cache_limit_) return;
  // Only the excess goes, leaves first: the levels above are few and used
  // by every search. The cursor goes on round the table from where the
  // last call stopped, so a scan that reads one leaf more per statement
  // drops one leaf per statement. Dropping a clean node loses nothing: it
  // reads back the same.
  for (int pass = 0; pass < 2 && cached_ > cache_limit_; ++pass) {
    // The first pass takes only leaves, the second any level. Dirty nodes stay because their
    // changes exist nowhere else, and the root stays because every search starts there; the cache
    // can therefore remain above its limit.
    for (std::size_t seen = 0; seen < cache_.size() && cached_ > cache_limit_; ++seen) {
      if (++trim_at_ >= cache_.size()) trim_at_ = 0;
      Cached* c = cache_[trim_at_].get();
      if (!c || c->dirty || trim_at_ == h_.root || (pass == 0 && c->level != 1)) continue;
      cache_[trim_at_].reset();
      --cached_;
    }
  }
}

// Writes the header block and node 1, whose zero bytes read as a node without entries, neighbours
// or parent. Truncating comes last and cuts off whatever an older, longer file held beyond them.
void KeyFile::MakeEmpty() {
  ClearCache();
  h_ = KeyHeader::Empty(key_);
  uint8_t blocks[2 * kBlockSize] = {};
  h_.EncodeTo(blocks);
  if (int e = file_.WriteAt(0, blocks, sizeof blocks)) HaltIo(file_.path(), e);
  if (int e = file_.Truncate(2 * kBlockSize)) HaltIo(file_.path(), e);
  header_dirty_ = false;
}

// Returns node n's block, from the cache or the file. Level 0 means the caller does not know the
// level; a known one is recorded even on a hit, since Trim tells leaves by it. The pointer holds
// until the node leaves the cache.
const uint8_t* KeyFile::Node(uint32_t n, int level) {
  if (Cached* hit = Find(n)) {
    if (level) hit->level = level;
    return hit->block.data();
  }
  // Links store 0 for "none", and block 0 is the header, so neither 0 nor a number above highest
  // can be a node.
  if (n == 0 || n > h_.highest) Corrupt();
  Cached c;
  std::size_t got = 0;
  if (int e = file_.ReadAt(uint64_t{n} * kBlockSize, c.block.data(), kBlockSize, &got)) HaltIo(file_.path(), e);
  if (got < kBlockSize) Corrupt();
  if (c.block[kNodeCount] > max_) Corrupt();
  // Positions are found again by value from one statement to the next, so
  // a node whose values go down would send NEXT round in a circle.
  for (int i = 1; i < c.block[kNodeCount]; ++i)
    if (std::memcmp(Entry(c.block.data(), i - 1) + 4, Entry(c.block.data(), i) + 4,
                    static_cast<std::size_t>(key_.length)) > 0)
      Corrupt();
  // The block was read and checked in a local copy, so a node that fails never enters the cache.
  c.level = level;
  Cached& slot = Slot(n);
  slot = c;
  return slot.block.data();
}

// Every change to a node must start here: Flush writes only the nodes listed in dirty_, and the
// dirty flag keeps each listed once and out of Trim's reach.
uint8_t* KeyFile::Mutable(uint32_t n, int level) {
  Node(n, level);
  Cached& c = *Find(n);
  if (!c.dirty) {
    c.dirty = true;
    dirty_.push_back(n);
  }
  return c.block.data();
}

// The order is the mark, then the nodes in file order, then the header, so a reader that finds no
// mark sees nodes and header that belong together. A change to the header alone sets no mark, as
// its one write is the whole change.
void KeyFile::Flush() {
  // Cleared again by the header write below; left set only when this
  // writer is cut off among its node writes. The page cache keeps it
  // across a kill, so it needs no flush of its own.
  if (!dirty_.empty()) {
    SetChangingMark();
    // Forces the header write even if no header field changed, because that write is what clears
    // the mark.
    header_dirty_ = true;
  }
  std::sort(dirty_.begin(), dirty_.end());
  for (uint32_t n : dirty_) {
    Cached* c = Find(n);
    if (!c) continue;
    if (int e = file_.WriteAt(uint64_t{n} * kBlockSize, c->block.data(), kBlockSize)) HaltIo(file_.path(), e);
    c->dirty = false;
  }
  dirty_.clear();
  if (header_dirty_) {
    uint8_t buf[kKhMark + 1] = {};  // the header, then the cleared mark
    h_.EncodeTo(buf);
    if (int e = file_.WriteAt(0, buf, sizeof buf)) HaltIo(file_.path(), e);
    header_dirty_ = false;
  }
}

// Takes a freed node first, otherwise extends the file by one. The node comes back zeroed and
// dirty, with no links; the caller sets count, neighbours and parent.
uint32_t KeyFile::Alloc(int level) {
  header_dirty_ = true;
  uint32_t n;
  if (h_.free_head) {
    n = h_.free_head;
    uint8_t* b = Mutable(n, level);
    // The free chain runs through the next links, so the link must be read before the block is
    // cleared.
    h_.free_head = Get32(b + kNodeNext);
    std::memset(b, 0, kBlockSize);
  } else {
    if (h_.highest == UINT32_MAX) Corrupt();
    n = ++h_.highest;
    // This node lies beyond the blocks written so far, so it is made in the cache without a read.
    Cached& c = Slot(n);
    c = Cached{};
    c.dirty = true;
    c.level = level;
    dirty_.push_back(n);
  }
  Slot(n).level = level;
  return n;
}

// Wipes the node's links along with its entries; the caller must have read them and detached the
// node first.
void KeyFile::Free(uint32_t n) {
  uint8_t* b = Mutable(n);
  std::memset(b, 0, kBlockSize);
  Put32(b + kNodeNext, h_.free_head);
  h_.free_head = n;
  header_dirty_ = true;
}

// Finds the first entry not below (value, rec), in order of value and then record; rec 0 asks for
// the first entry with the value. If all entries are lower, the result is one past the last entry:
// not Valid, but the right place for Insert and a start for Prev.
KeyFile::Pos KeyFile::LowerBound(const uint8_t* value, uint32_t rec) {
  if (h_.levels == 0 || h_.levels > kMaxLevels) Corrupt();
  const int len = key_.length;
  uint32_t n = h_.root;
  uint64_t steps = 0;
  for (int level = h_.levels; level > 1; --level) {
    for (;;) {
      // Counts node visits over the whole descent; a sound tree cannot need more than its nodes
      // and levels, so passing the bound proves a loop.
      if (++steps > uint64_t{h_.highest} + kMaxLevels) Corrupt();  // a cycle of links
      const uint8_t* b = Node(n, level);
      int count = b[kNodeCount];
      int lo = 0, hi = count;
      while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (std::memcmp(Entry(b, mid) + 4, value, static_cast<std::size_t>(len)) < 0) lo = mid + 1;
        else hi = mid;
      }
      // Without a record number the first child with the value is already right, and the leaves
      // need not be read.
      if (level == 2 && rec != 0) lo = FirstLeafReaching(b, lo, value, rec);
      if (lo < count) {
        n = Get32(Entry(b, lo));
        break;
      }
      // A run of equal values can go on in the next node of this level: the levels above chose the
      // first node of the run, and the wanted record may lie in a later one.
      uint32_t next = Get32(b + kNodeNext);
      if (next == 0) {
        // The value is above everything in the tree, so the answer is the place after the last
        // entry.
        Pos end = Last();
        if (Valid(end)) ++end.idx;
        return end;
      }
      n = next;
    }
  }
  for (;;) {
    if (++steps > uint64_t{h_.highest} + kMaxLevels) Corrupt();
    const uint8_t* b = Node(n, 1);
    int count = b[kNodeCount];
    int lo = 0, hi = count;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      const uint8_t* e = Entry(b, mid);
      if (CompareEntry(e + 4, Get32(e), value, rec, len) < 0) lo = mid + 1;
      else hi = mid;
    }
    if (lo < count) return {n, lo};
    uint32_t next = Get32(b + kNodeNext);
    if (next == 0) return {n, count};
    n = next;
  }
}

// Above the leaves only values are kept, so within a run of children whose
// last value is v the one holding (v, rec) is found by the record number of
// each child's last entry: a binary search over the run instead of a walk
// along its leaves (long runs are usual in keys with duplicates).
int KeyFile::FirstLeafReaching(const uint8_t* b, int lo, const uint8_t* value, uint32_t rec) {
  // For example, three leaves ending in the same value with records 10, 25 and 40, and rec = 30:
  // the middle one ends too low, so the search moves right and returns the third. If no leaf of
  // the run reaches rec, the result is the entry after the run, possibly count, which sends
  // LowerBound to the next node.
  const std::size_t len = static_cast<std::size_t>(key_.length);
  int count = b[kNodeCount];
  int hi = lo;
  while (hi < count && std::memcmp(Entry(b, hi) + 4, value, len) == 0) ++hi;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    const uint8_t* leaf = Node(Get32(Entry(b, mid)), 1);
    int n = leaf[kNodeCount];
    // An empty leaf holds nothing to find and counts as too low.
    if (n == 0 || Get32(Entry(leaf, n - 1)) < rec) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Positions just before or after a leaf's entries are legal starting points for Next and Prev but
// name no entry; this tells them apart.
bool KeyFile::Valid(const Pos& p) {
  if (p.node == 0) return false;
  return p.idx >= 0 && p.idx < Node(p.node, 1)[kNodeCount];
}

// Steps to the following entry, passing over empty leaves. At the end it returns false and leaves
// *p unchanged, so the caller keeps its last good position.
bool KeyFile::Next(Pos* p) {
  if (p->node == 0) return false;
  Pos q = *p;
  ++q.idx;
  for (uint64_t steps = 0;; ++steps) {
    if (steps > h_.highest) Corrupt();
    const uint8_t* b = Node(q.node, 1);
    if (q.idx < b[kNodeCount]) {
      *p = q;
      return true;
    }
    uint32_t next = Get32(b + kNodeNext);
    if (next == 0) return false;
    // The levels are doubly linked: a next link whose node does not point
    // back is damage (it could lead round in a circle).
    if (Get32(Node(next, 1) + kNodePrev) != q.node) Corrupt();
    q = {next, 0};
  }
}

bool KeyFile::Prev(Pos* p) {
  if (p->node == 0) return false;
  Pos q = *p;
  const uint8_t* b = Node(q.node, 1);
  // A position beyond the end steps back to the last entry: in a leaf of 5, idx 5 or 9 both become
  // 4.
  if (q.idx > b[kNodeCount]) q.idx = b[kNodeCount];
  --q.idx;
  for (uint64_t steps = 0;; ++steps) {
    if (steps > h_.highest) Corrupt();
    if (q.idx >= 0) {
      *p = q;
      return true;
    }
    uint32_t prev = Get32(b + kNodePrev);
    if (prev == 0) return false;
    const uint8_t* pb = Node(prev, 1);
    if (Get32(pb + kNodeNext) != q.node) Corrupt();
    b = pb;
    // An empty leaf gives idx -1 here, and the loop goes on to the one before it.
    q = {prev, b[kNodeCount] - 1};
  }
}

KeyFile::Pos KeyFile::First() {
  if (h_.levels == 0 || h_.levels > kMaxLevels) Corrupt();
  uint32_t n = h_.root;
  for (int level = h_.levels; level > 1; --level) {
    const uint8_t* b = Node(n, level);
    if (b[kNodeCount] == 0) return {};
    n = Get32(Entry(b, 0));
  }
  // Starts before the first entry and lets Next find it, so an empty leftmost leaf is skipped.
  Pos p{n, -1};
  if (!Next(&p)) return {};
  return p;
}

KeyFile::Pos KeyFile::Last() {
  if (h_.levels == 0 || h_.levels > kMaxLevels) Corrupt();
  uint32_t n = h_.root;
  for (int level = h_.levels; level > 1; --level) {
    const uint8_t* b = Node(n, level);
    if (b[kNodeCount] == 0) return {};
    n = Get32(Entry(b, b[kNodeCount] - 1));
  }
  const uint8_t* b = Node(n, 1);
  // Starts after the last entry, the mirror of First.
  Pos p{n, b[kNodeCount]};
  if (!Prev(&p)) return {};
  return p;
}

// p must be Valid; the index is not checked. The pointer leads into the cached block, so copy the
// value before the tree changes or the cache is trimmed.
const uint8_t* KeyFile::Value(const Pos& p) { return Entry(Node(p.node, 1), p.idx) + 4; }
uint32_t KeyFile::Record(const Pos& p) { return Get32(Entry(Node(p.node, 1), p.idx)); }

bool KeyFile::Contains(const uint8_t* value, uint32_t rec) {
  // The search stops at the first entry not below the pair, so if that is not the pair itself, the
  // pair is absent.
  Pos p = LowerBound(value, rec);
  return Valid(p) && Record(p) == rec &&
         std::memcmp(Value(p), value, static_cast<std::size_t>(key_.length)) == 0;
}

bool KeyFile::FindValue(const uint8_t* value, Pos* out) {
  Pos p = LowerBound(value, 0);
  if (!Valid(p) || std::memcmp(Value(p), value, static_cast<std::size_t>(key_.length)) != 0) return false;
  *out = p;
  return true;
}

// Looks for the child's number, since several children can carry the same value. A parent that
// does not list its child is damage.
int KeyFile::IndexOfChild(uint32_t parent, uint32_t child) {
  const uint8_t* b = Node(parent);
  for (int i = 0; i < b[kNodeCount]; ++i)
    if (Get32(Entry(b, i)) == child) return i;
  Corrupt();
}

// Restores the rule that a parent's entry carries its child's last value. If a leaf's last value
// goes from 20 to 25, the parent's 20 becomes 25, and the climb goes on while the node is its
// parent's last child.
void KeyFile::UpdateSeparator(uint32_t n, int level) {
  for (int guard = 0; guard < kMaxLevels; ++guard, ++level) {
    const uint8_t* b = Node(n, level);
    uint32_t parent = Get32(b + kNodeParent);
    if (parent == 0 || b[kNodeCount] == 0) return;
    const uint8_t* last = Entry(b, b[kNodeCount] - 1) + 4;
    int j = IndexOfChild(parent, n);
    const uint8_t* pb = Node(parent, level + 1);
    if (std::memcmp(Entry(pb, j) + 4, last, static_cast<std::size_t>(key_.length)) == 0) return;
    static_assert(kMaxKeyLength <= kMaxStringKey);
    uint8_t value[kMaxStringKey];
    std::memcpy(value, last, static_cast<std::size_t>(key_.length));
    uint8_t* mp = Mutable(parent, level + 1);
    std::memcpy(mp + kNodeEntries + j * entry_len_ + 4, value, static_cast<std::size_t>(key_.length));
    // The parent's own last value did not change, so nothing above it can be out of date.
    if (j != mp[kNodeCount] - 1) return;
    n = parent;
  }
  Corrupt();
}

// Takes idx from 0 to count. The entry must not lie inside node n, whose bytes are moved before it
// is copied in.
void KeyFile::InsertAt(uint32_t n, int idx, const uint8_t* entry, int level) {
  if (level > kMaxLevels) Corrupt();
  uint8_t* b = Mutable(n, level);
  int count = b[kNodeCount];
  if (count >= max_) {
    Split(n, idx, entry, level);
    return;
  }
  uint8_t* at = b + kNodeEntries + idx * entry_len_;
  std::memmove(at + entry_len_, at, static_cast<std::size_t>(count - idx) * entry_len_);
  std::memcpy(at, entry, static_cast<std::size_t>(entry_len_));
  b[kNodeCount] = static_cast<uint8_t>(count + 1);
  // Only a new last entry changes what the parent must carry.
  if (idx == count) UpdateSeparator(n, level);
}

// Lays out the old entries and the new one in order, then divides them between n and a new right
// neighbour m. With a full node of 62, an entry in the middle gives 31 and 32; one appended at the
// end of the level gives 62 and 1. Both sides get at least one entry, so each has a last value for
// the parent.
void KeyFile::Split(uint32_t n, int idx, const uint8_t* entry, int level) {
  const std::size_t el = static_cast<std::size_t>(entry_len_);
  uint8_t* b = Mutable(n, level);
  int count = b[kNodeCount];
  std::vector<uint8_t> all(static_cast<std::size_t>(count + 1) * el);
  std::memcpy(all.data(), b + kNodeEntries, static_cast<std::size_t>(idx) * el);
  std::memcpy(all.data() + static_cast<std::size_t>(idx) * el, entry, el);
  std::memcpy(all.data() + static_cast<std::size_t>(idx + 1) * el, b + kNodeEntries + idx * entry_len_,
              static_cast<std::size_t>(count - idx) * el);
  uint32_t old_next = Get32(b + kNodeNext);
  // Appending at the end of a level (records added in key order) keeps the
  // left node full; elsewhere the entries are shared evenly.
  int left = (idx == count && old_next == 0) ? count : (count + 1) / 2;
  int right = count + 1 - left;
  uint32_t m = Alloc(level);
  b = Mutable(n, level);  // Alloc may have grown the cache
  uint8_t* mb = Mutable(m, level);
  std::memset(b + kNodeEntries, 0, static_cast<std::size_t>(kNodeSpace));
  std::memcpy(b + kNodeEntries, all.data(), static_cast<std::size_t>(left) * el);
  b[kNodeCount] = static_cast<uint8_t>(left);
  std::memcpy(mb + kNodeEntries, all.data() + static_cast<std::size_t>(left) * el, static_cast<std::size_t>(right) * el);
  mb[kNodeCount] = static_cast<uint8_t>(right);
  Put32(mb + kNodeNext, old_next);
  Put32(mb + kNodePrev, n);
  Put32(b + kNodeNext, m);
  if (old_next) Put32(Mutable(old_next, level) + kNodePrev, m);
  if (level == 1 && old_next == 0) {
    h_.last_leaf = m;
    header_dirty_ = true;
  }
  if (level > 1) {
    // Children moved to m still name n as their parent; UpdateSeparator, Split and RemoveAt would
    // look for them in the wrong node.
    for (int i = 0; i < right; ++i) {
      uint32_t child = Get32(mb + kNodeEntries + i * entry_len_);
      Put32(Mutable(child, level - 1) + kNodeParent, m);
    }
  }
  uint32_t parent = Get32(b + kNodeParent);
  std::vector<uint8_t> sep(el);
  // The root was split: a new root with two entries goes on top, the only way the tree grows a
  // level.
  if (parent == 0) {
    uint32_t r = Alloc(level + 1);
    uint8_t* rb = Mutable(r, level + 1);
    b = Mutable(n, level);
    mb = Mutable(m, level);
    Put32(rb + kNodeEntries, n);
    std::memcpy(rb + kNodeEntries + 4, b + kNodeEntries + (left - 1) * entry_len_ + 4, el - 4);
    Put32(rb + kNodeEntries + entry_len_, m);
    std::memcpy(rb + kNodeEntries + entry_len_ + 4, mb + kNodeEntries + (right - 1) * entry_len_ + 4, el - 4);
    rb[kNodeCount] = 2;
    Put32(b + kNodeParent, r);
    Put32(mb + kNodeParent, r);
    h_.root = r;
    ++h_.levels;
    header_dirty_ = true;
    return;
  }
  // Must come before InsertAt: if the parent splits in turn and m's entry moves to the new right
  // half, that split corrects this link.
  Put32(mb + kNodeParent, parent);
  int j = IndexOfChild(parent, n);
  uint8_t* pb = Mutable(parent, level + 1);
  // n now ends earlier, so its entry gets the lower value, and m's entry, placed right after it,
  // carries the old end or the new entry's value.
  std::memcpy(pb + kNodeEntries + j * entry_len_ + 4, b + kNodeEntries + (left - 1) * entry_len_ + 4, el - 4);
  Put32(sep.data(), m);
  std::memcpy(sep.data() + 4, mb + kNodeEntries + (right - 1) * entry_len_ + 4, el - 4);
  InsertAt(parent, j + 1, sep.data(), level + 1);
}

// Nodes are not merged when they run low; one is given up only when its last entry goes. Its entry
// in the parent is then removed the same way, which can empty the parent too and climb further.
void KeyFile::RemoveAt(uint32_t n, int idx, int level) {
  if (level > kMaxLevels) Corrupt();
  uint8_t* b = Mutable(n, level);
  int count = b[kNodeCount];
  uint8_t* at = b + kNodeEntries + idx * entry_len_;
  std::memmove(at, at + entry_len_, static_cast<std::size_t>(count - idx - 1) * entry_len_);
  std::memset(b + kNodeEntries + (count - 1) * entry_len_, 0, static_cast<std::size_t>(entry_len_));
  b[kNodeCount] = static_cast<uint8_t>(--count);
  if (count == 0 && n != h_.root) {
    // Read before Free, which wipes these links.
    uint32_t prev = Get32(b + kNodePrev), next = Get32(b + kNodeNext), parent = Get32(b + kNodeParent);
    if (prev) Put32(Mutable(prev, level) + kNodeNext, next);
    if (next) Put32(Mutable(next, level) + kNodePrev, prev);
    if (level == 1 && h_.last_leaf == n) {
      h_.last_leaf = prev;
      header_dirty_ = true;
    }
    if (parent == 0) Corrupt();
    int j = IndexOfChild(parent, n);
    Free(n);
    RemoveAt(parent, j, level + 1);
  } else if (count > 0 && idx == count) {
    UpdateSeparator(n, level);
  }
}

// Drops root nodes that have a single child, several in a row if need be, so searches do not pass
// through useless levels.
void KeyFile::CollapseRoot() {
  while (h_.levels > 1) {
    const uint8_t* r = Node(h_.root, h_.levels);
    if (r[kNodeCount] > 1) return;
    header_dirty_ = true;
    if (r[kNodeCount] == 0) {  // cannot happen in a sound tree; leave an empty leaf
      Mutable(h_.root, 1);
      h_.levels = 1;
      h_.last_leaf = h_.root;
      return;
    }
    uint32_t child = Get32(Entry(r, 0));
    // Parent 0 is how Split and UpdateSeparator recognise the root, so the child must lose its
    // link to the node being freed.
    Put32(Mutable(child, h_.levels - 1) + kNodeParent, 0);
    Free(h_.root);
    h_.root = child;
    --h_.levels;
  }
}

// Recomputes the header's end fields from the tree itself after a change; it needs entries, root
// and levels already up to date.
void KeyFile::UpdateEnds() {
  header_dirty_ = true;
  if (h_.entries == 0) {
    h_.first_record = h_.last_record = 0;
    if (h_.levels == 1) h_.last_leaf = h_.root;
    return;
  }
  Pos f = First(), l = Last();
  h_.first_record = Valid(f) ? Record(f) : 0;
  h_.last_record = Valid(l) ? Record(l) : 0;
  if (Valid(l)) h_.last_leaf = l.node;
}

// Refuses only the same value with the same record. Equal values of different records go in
// whatever the key's flags say, so uniqueness is for the caller to check. Nothing reaches the file
// before Flush.
bool KeyFile::Insert(const uint8_t* value, uint32_t rec) {
  Bump();
  Pos p = LowerBound(value, rec);
  if (Valid(p) && Record(p) == rec &&
      std::memcmp(Value(p), value, static_cast<std::size_t>(key_.length)) == 0)
    return false;
  static_assert(kMaxKeyLength <= kMaxStringKey);
  uint8_t entry[kMaxStringKey + 4];
  Put32(entry, rec);
  std::memcpy(entry + 4, value, static_cast<std::size_t>(key_.length));
  InsertAt(p.node, p.idx, entry, 1);
  ++h_.entries;
  UpdateEnds();
  return true;
}

// Returns false and changes no entry when the pair is absent. The root is collapsed before
// UpdateEnds, which reads the root and the number of levels.
bool KeyFile::Remove(const uint8_t* value, uint32_t rec) {
  Bump();
  Pos p = LowerBound(value, rec);
  if (!Valid(p) || Record(p) != rec ||
      std::memcmp(Value(p), value, static_cast<std::size_t>(key_.length)) != 0)
    return false;
  RemoveAt(p.node, p.idx, 1);
  if (h_.entries) --h_.entries;
  CollapseRoot();
  UpdateEnds();
  return true;
}

}  // namespace files
