/*
 * Checks a data file and its key files by reading each whole into memory and comparing what the
 * bytes say with what they should say. CheckFiles tests the data file's header, slots and
 * deleted-record chain first, then passes the loaded bytes and decoded header to CheckKey for each
 * key it covers. CheckKey walks the tree down to its leaves, walks the free chain, and finally
 * rebuilds the expected entries from the live records to compare with the leaves. Findings collect
 * in one vector of text lines; a finding that would make later offsets unreliable ends that file's
 * check early.
 */
#include "tutor/files/check.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "pc/dos_file.h"
#include "tutor/files/detail/coding.h"
#include "tutor/files/detail/data_header.h"
#include "tutor/files/detail/key_file.h"
#include "tutor/files/detail/key_value.h"

namespace files {

using namespace format;

namespace {

// Reports failure when fewer bytes arrive than Size gave, so callers never examine a partly filled
// buffer. An empty file succeeds with an empty vector, which is why callers test the length
// themselves.
bool ReadAll(const std::string& dos_name, std::vector<uint8_t>* out) {
  pc::DosFile f;
  if (f.Open(dos_name, pc::DosAccess::kRead, pc::DosShare::kDenyNone)) return false;
  uint64_t size = 0;
  if (f.Size(&size)) return false;
  out->resize(size);
  std::size_t got = 0;
  return f.ReadAt(0, out->data(), out->size(), &got) == 0 && got == size;
}

// One leaf entry, ordered by value bytes and then by record number. The comparison uses the left
// value's length for both sides, so compared entries must have equally long values; here each
// holds key.length bytes.
struct Entry {
  std::vector<uint8_t> value;
  uint32_t rec;
  bool operator<(const Entry& o) const {
    int c = std::memcmp(value.data(), o.value.data(), value.size());
    return c ? c < 0 : rec < o.rec;
  }
  bool operator==(const Entry& o) const { return rec == o.rec && value == o.value; }
};

// Relies on CheckFiles having proved that dat covers dh.slots slots of the layout's record length,
// because the slot loop near the end does no bounds test of its own.
void CheckKey(const Layout& l, std::size_t k, const std::vector<uint8_t>& dat, const DataHeader& dh,
              std::vector<std::string>& out) {
  const KeyLayout& key = l.keys[k];
  const std::string name = l.KeyFileName(static_cast<int>(k));
  auto bad = [&](const std::string& what) { out.push_back(name + ": " + what); };
  std::vector<uint8_t> kf;
  if (!ReadAll(name, &kf)) return bad("cannot be read");
  if (kf.size() < 2 * kBlockSize) return bad("shorter than two blocks");
  KeyHeader h = KeyHeader::DecodeFrom(kf.data());
  if (kf[kKhMark] != 0) bad("mark byte set (a writer was cut off)");
  if (kf.size() % kBlockSize != 0) bad("not a whole number of blocks");
  const int el = key.length + 4, max = MaxEntries(key.length);
  // Ends the check because el drives the entry offsets in every node; a differing maximum, in
  // contrast, is only noted, since the layout's own max is used below.
  if (h.entry_length != el) return bad("entry length");
  if ((h.flags & kKeyCheckedBits) != (key.flags & kKeyCheckedBits)) bad("flags differ");
  if (h.max_entries != max) bad("maximum entries per node");
  if (h.components != key.components.size()) bad("component count");
  // Block 0 is the header, so a highest node of 3 needs four blocks. Once this holds, node(n)
  // stays inside the buffer for any n up to h.highest.
  if (kf.size() < (uint64_t{h.highest} + 1) * kBlockSize) return bad("file ends before the highest node");
  if (h.root == 0 || h.root > h.highest) return bad("root out of range");
  if (h.levels == 0 || h.levels > kMaxLevels) return bad("level count");
  auto node = [&](uint32_t n) { return kf.data() + std::size_t{n} * kBlockSize; };
  // Indexed by node number. The 64-bit sum keeps the size from wrapping to zero at the largest
  // 32-bit number.
  std::vector<int> owner(h.highest + 1ull, 0);  // 1 tree, 2 free
  std::vector<Entry> leaves;
  // Walk the tree level by level from the root.
  std::vector<uint32_t> level_nodes = {h.root};
  if (node(h.root)[kNodeParent] || Get32(node(h.root) + kNodeParent)) bad("root has a parent");
  for (int level = h.levels; level >= 1; --level) {
    std::vector<uint32_t> below;
    for (std::size_t i = 0; i < level_nodes.size(); ++i) {
      uint32_t n = level_nodes[i];
      if (n == 0 || n > h.highest) return bad("node number out of range");
      // Stopping here keeps shared or circular child links from having their subtrees walked
      // again.
      if (owner[n]) return bad("node " + std::to_string(n) + " reached twice");
      owner[n] = 1;
      const uint8_t* b = node(n);
      int count = b[kNodeCount];
      if (count > max) return bad("node " + std::to_string(n) + " over-full");
      if (count == 0 && n != h.root) bad("empty node " + std::to_string(n) + " in the tree");
      // Siblings are expected in the order their parents list them: for a level 4, 7, 9, node 7
      // must link back to 4 and on to 9, while the outer links of 4 and 9 are zero.
      uint32_t want_prev = i ? level_nodes[i - 1] : 0;
      uint32_t want_next = i + 1 < level_nodes.size() ? level_nodes[i + 1] : 0;
      if (Get32(b + kNodePrev) != want_prev) bad("node " + std::to_string(n) + " previous link");
      if (Get32(b + kNodeNext) != want_next) bad("node " + std::to_string(n) + " next link");
      for (int e = 0; e < count; ++e) {
        const uint8_t* p = b + kNodeEntries + e * el;
        if (level == 1) {
          leaves.push_back({std::vector<uint8_t>(p + 4, p + el), Get32(p)});
          continue;
        }
        uint32_t child = Get32(p);
        if (child == 0 || child > h.highest) return bad("child out of range in node " + std::to_string(n));
        const uint8_t* c = node(child);
        if (Get32(c + kNodeParent) != n) bad("node " + std::to_string(child) + " parent link");
        // Must precede the computation of last, which would point before the first entry for a
        // count of zero.
        if (c[kNodeCount] == 0 || c[kNodeCount] > max) return bad("child " + std::to_string(child) + " count");
        // An entry is a four-byte number followed by the value. With key length 10, el is 14, so
        // the last value of a three-entry child begins 2 * 14 + 4 = 32 bytes past kNodeEntries.
        const uint8_t* last = c + kNodeEntries + (c[kNodeCount] - 1) * el + 4;
        if (std::memcmp(last, p + 4, static_cast<std::size_t>(key.length)) != 0)
          bad("entry for node " + std::to_string(child) + " is not its last value");
        below.push_back(child);
      }
    }
    if (level == 1 && h.last_leaf != level_nodes.back()) bad("header's last leaf");
    level_nodes = std::move(below);
  }
  for (std::size_t i = 1; i < leaves.size(); ++i) {
    // The order is strict, so an exact duplicate of value and record fails too. Equal values with
    // rising record numbers pass this test and are then judged by the DUP rule.
    if (!(leaves[i - 1] < leaves[i])) bad("leaf entries out of order at " + std::to_string(i));
    else if (!key.dup() && leaves[i - 1].value == leaves[i].value)
      bad("repeated value without DUP, records " + std::to_string(leaves[i - 1].rec) + " and " +
          std::to_string(leaves[i].rec));
  }
  if (h.entries != leaves.size()) bad("entry count " + std::to_string(h.entries) + " but " + std::to_string(leaves.size()) + " entries");
  uint32_t first = leaves.empty() ? 0 : leaves.front().rec, last = leaves.empty() ? 0 : leaves.back().rec;
  if (h.first_record != first) bad("header's first record");
  if (h.last_record != last) bad("header's last record");
  // The free-node chain.
  uint64_t steps = 0;
  // The range test in the body runs before the step reads node(n), so a wild link ends the walk
  // without being followed.
  for (uint32_t n = h.free_head; n; n = Get32(node(n) + kNodeNext)) {
    if (n > h.highest || ++steps > h.highest) {
      bad("free chain leaves the file or loops");
      break;
    }
    if (owner[n]) {
      bad("free node " + std::to_string(n) + (owner[n] == 1 ? " is in the tree" : " twice in the chain"));
      break;
    }
    owner[n] = 2;
    const uint8_t* b = node(n);
    // The four bytes of the next link are exempt because they carry the chain itself.
    for (int i = 0; i < kBlockSize; ++i)
      if (b[i] && (i < kNodeNext || i >= kNodeNext + 4)) {
        bad("free node " + std::to_string(n) + " not zero-filled");
        break;
      }
  }
  // If the chain walk broke off early, the free nodes beyond the break are reported here as well.
  for (uint32_t n = 1; n <= h.highest; ++n)
    if (!owner[n]) bad("node " + std::to_string(n) + " neither in the tree nor free");
  // One entry per live record.
  std::vector<Entry> want;
  for (uint32_t n = 1; n <= dh.slots; ++n) {
    const uint8_t* s = dat.data() + dh.first_slot + std::size_t{n - 1} * l.record_length;
    if (s[0] & kStatusDeleted) continue;
    if (key.opt() && AllComponentsEmpty(key, s + kSlotPrefix)) continue;
    Entry e{std::vector<uint8_t>(static_cast<std::size_t>(key.length)), n};
    BuildKeyValue(key, s + kSlotPrefix, e.value.data());
    want.push_back(std::move(e));
  }
  std::sort(want.begin(), want.end());
  // Leaves are compared in tree order, so misordered leaves alone give a line with 0 missing and 0
  // extra. An entry with the wrong value for its record counts once on each side.
  if (want != leaves) {
    std::size_t missing = 0, extra = 0;
    std::vector<Entry> sorted_leaves = leaves;
    // set_difference needs both ranges sorted, and the leaves may not be.
    std::sort(sorted_leaves.begin(), sorted_leaves.end());
    std::vector<Entry> d;
    std::set_difference(want.begin(), want.end(), sorted_leaves.begin(), sorted_leaves.end(), std::back_inserter(d));
    missing = d.size();
    d.clear();
    std::set_difference(sorted_leaves.begin(), sorted_leaves.end(), want.begin(), want.end(), std::back_inserter(d));
    extra = d.size();
    bad("entries disagree with the records: " + std::to_string(missing) + " missing, " + std::to_string(extra) +
        " without a live record");
  }
}

}  // namespace

std::vector<std::string> CheckFiles(const Layout& l) {
  std::vector<std::string> out;
  const std::string name = NormalizeDosName(l.decl.dos_name);
  auto bad = [&](const std::string& what) { out.push_back(name + ": " + what); };
  std::vector<uint8_t> dat;
  if (!ReadAll(name, &dat)) {
    bad("cannot be read");
    return out;
  }
  if (dat.size() < kHeaderSize || Get16(dat.data()) != kSignature) {
    bad("no header");
    return out;
  }
  const DataHeader h = DataHeader::DecodeFrom(dat.data());
  if (h.record_length != l.record_length) bad("record length");
  if (h.key_count != l.keys.size()) bad("key count");
  const uint32_t first_slot = h.first_slot, slots = h.slots;
  // The product is taken in 64 bits so that a large slot count cannot wrap and pass. Later slot
  // reads depend on this test.
  if (first_slot < kHeaderSize || dat.size() < first_slot + uint64_t{slots} * l.record_length) {
    bad("file shorter than its slots");
    return out;
  }
  // Slots are numbered from 1, so index 0 stays unused and 0 can mean "none" in the header and the
  // chain.
  std::vector<bool> deleted(slots + 1ull, false);
  uint32_t n_deleted = 0, highest = 0, lowest = 0;
  for (uint32_t n = 1; n <= slots; ++n) {
    uint8_t status = dat[first_slot + std::size_t{n - 1} * l.record_length];
    if (status & kStatusDeleted) {
      deleted[n] = true;
      ++n_deleted;
    } else {
      if (!lowest) lowest = n;
      highest = n;
    }
  }
  if (h.deleted != n_deleted) bad("deleted count");
  if (h.highest != highest) bad("highest live record");
  if (h.lowest != lowest) bad("lowest live record");
  std::vector<bool> seen(slots + 1ull, false);
  uint32_t chain = 0;
  for (uint32_t n = h.chain_head; n;) {
    // The range test comes first because it guards both lookups; the seen test ends a cycle.
    if (n > slots || !deleted[n] || seen[n]) {
      bad("deleted-record chain reaches slot " + std::to_string(n));
      break;
    }
    seen[n] = true;
    ++chain;
    // A deleted slot keeps the number of the next one in the four bytes after its status byte.
    n = Get32(dat.data() + first_slot + std::size_t{n - 1} * l.record_length + 1);
  }
  // Catches deleted slots the chain misses: three deleted slots with a chain ending after two give
  // a line. A walk broken off above usually adds this line too.
  if (chain != n_deleted) bad("deleted-record chain holds " + std::to_string(chain) + " slots");
  for (std::size_t k = 0; k < l.keys.size(); ++k) {
    // Keys with this flag are passed over, so an empty result says nothing about them.
    if (l.keys[k].flags & kKeyIndex) continue;
    CheckKey(l, k, dat, h, out);
  }
  return out;
}

}  // namespace files
