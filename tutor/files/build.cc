// BUILD: every key file written anew from the live records, packed (full
// nodes on every level but the last node of each level). When a key's
// entries exceed the memory budget, sorted runs go to the .KTP work file
// and are merged from there. Each key file is written under a name of its
// own beside the old one and renamed over it once complete and flushed, so
// a BUILD cut off anywhere leaves the old key file or the new one, whole.
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <queue>
#include <string>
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

std::size_t g_budget = std::size_t{64} << 20;

// The build report, created at the first repeated value of a BUILD.
class Report {
 public:
  // mode_of: the data file's path (pc::TakeModeOf).
  Report(std::string name, std::string mode_of) : name_(std::move(name)), mode_of_(std::move(mode_of)) {}
  void StartKey(const std::string& key_path) {
    if (!file_.is_open()) {
      if (int e = file_.Create(name_, pc::DosShare::kDenyWrite, mode_of_)) HaltIo(pc::HostPath(name_), e);
    }
    if (keys_++) Line("");
    Line("The Following record numbers are duplicates for:");
    Line(key_path);
  }
  void Line(const std::string& s) {
    std::string l = s + "\r\n";
    if (int e = file_.WriteAt(off_, l.data(), l.size())) HaltIo(file_.path(), e);
    off_ += l.size();
  }
  bool any() const { return keys_ > 0; }

 private:
  std::string name_, mode_of_;
  pc::DosFile file_;
  uint64_t off_ = 0;
  int keys_ = 0;
};

// Writes the nodes of a packed tree of `total` entries, fed in key order.
class TreeWriter {
 public:
  // subject: the key file's path, named by a halt.
  TreeWriter(KeyFile& kf, const KeyLayout& key, uint64_t total, std::string subject)
      : kf_(kf), subject_(std::move(subject)), len_(key.length), el_(key.length + 4) {
    max_ = MaxEntries(key.length);
    uint64_t n = std::max<uint64_t>(total, 1);
    do {
      n = (n + max_ - 1) / max_;
      sizes_.push_back(n);
    } while (n > 1);
    uint64_t base = 1;
    for (uint64_t s : sizes_) {
      bases_.push_back(base);
      base += s;
    }
    total_nodes_ = base - 1;
    if (total_nodes_ > UINT32_MAX) HaltWith(subject_, kInvalidKeyFile, 0);
    total_ = total;
  }

  // entry: the value then the record number big-endian (the sort order).
  void Add(const uint8_t* sorted) {
    static_assert(kMaxKeyLength <= kMaxStringKey);  // a key's length as Compile allows it
    uint8_t e[kMaxStringKey + 4];
    uint32_t rec = (uint32_t{sorted[len_]} << 24) | (uint32_t{sorted[len_ + 1]} << 16) |
                   (uint32_t{sorted[len_ + 2]} << 8) | sorted[len_ + 3];
    Put32(e, rec);
    std::memcpy(e + 4, sorted, static_cast<std::size_t>(len_));
    if (count_ == 0) first_rec_ = rec;
    last_rec_ = rec;
    ++count_;
    Put(0, e);
  }

  void Finish() {
    if (total_ == 0) return;  // the fresh key file is already an empty key
    Close(0);
    for (std::size_t level = 1; level < sizes_.size(); ++level) {
      std::vector<uint8_t> values = std::move(last_values_[level - 1]);
      uint8_t e[kMaxStringKey + 4];
      for (uint64_t i = 0; i < sizes_[level - 1]; ++i) {
        Put32(e, static_cast<uint32_t>(bases_[level - 1] + i));
        std::memcpy(e + 4, values.data() + i * len_, static_cast<std::size_t>(len_));
        Put(level, e);
      }
      Close(level);
    }
    Drain();
    uint8_t buf[kKeyHeaderSize];
    KeyHeader h = kf_.header();  // the empty key's header that Create wrote
    h.root = static_cast<uint32_t>(total_nodes_);
    h.entries = static_cast<uint32_t>(total_);
    h.highest = static_cast<uint32_t>(total_nodes_);
    h.last_leaf = static_cast<uint32_t>(sizes_[0]);
    h.last_record = last_rec_;
    h.first_record = first_rec_;
    h.free_head = 0;
    h.levels = static_cast<uint16_t>(sizes_.size());
    h.EncodeTo(buf);
    if (int e = kf_.file().WriteAt(0, buf, sizeof buf)) HaltIo(subject_, e);
  }

 private:
  struct Level {
    std::vector<uint8_t> block = std::vector<uint8_t>(kBlockSize);
    uint64_t index = 0;  // of the node being filled within its level
    int count = 0;
  };

  void Put(std::size_t level, const uint8_t* e) {
    if (levels_.size() <= level) levels_.resize(level + 1);
    if (last_values_.size() <= level) last_values_.resize(level + 1);
    Level& lv = levels_[level];
    if (lv.count == max_) Close(level);
    std::memcpy(lv.block.data() + kNodeEntries + lv.count * el_, e, static_cast<std::size_t>(el_));
    ++lv.count;
  }

  void Close(std::size_t level) {
    Level& lv = levels_[level];
    if (lv.count == 0) return;
    uint8_t* b = lv.block.data();
    uint64_t node = bases_[level] + lv.index;
    b[kNodeCount] = static_cast<uint8_t>(lv.count);
    Put32(b + kNodeNext, lv.index + 1 < sizes_[level] ? static_cast<uint32_t>(node + 1) : 0);
    Put32(b + kNodePrev, lv.index > 0 ? static_cast<uint32_t>(node - 1) : 0);
    Put32(b + kNodeParent, level + 1 < sizes_.size() ? static_cast<uint32_t>(bases_[level + 1] + lv.index / max_) : 0);
    const uint8_t* last = b + kNodeEntries + (lv.count - 1) * el_ + 4;
    last_values_[level].insert(last_values_[level].end(), last, last + len_);
    Emit(node, b);
    std::fill(lv.block.begin(), lv.block.end(), 0);
    lv.count = 0;
    ++lv.index;
  }

  // Nodes are numbered level by level, so the leaves go out in one run.
  void Emit(uint64_t node, const uint8_t* b) {
    if (!pending_.empty() && pending_first_ + pending_.size() / kBlockSize != node) Drain();
    if (pending_.empty()) pending_first_ = node;
    pending_.insert(pending_.end(), b, b + kBlockSize);
    if (pending_.size() >= 256 * kBlockSize) Drain();
  }

  void Drain() {
    if (pending_.empty()) return;
    if (int e = kf_.file().WriteAt(pending_first_ * kBlockSize, pending_.data(), pending_.size()))
      HaltIo(subject_, e);
    pending_.clear();
  }

  KeyFile& kf_;
  std::string subject_;
  int len_, el_, max_;
  std::vector<uint64_t> sizes_, bases_;
  uint64_t total_nodes_ = 0, total_ = 0, count_ = 0;
  uint32_t first_rec_ = 0, last_rec_ = 0;
  std::vector<Level> levels_;
  std::vector<std::vector<uint8_t>> last_values_;
  std::vector<uint8_t> pending_;
  uint64_t pending_first_ = 0;
};

// Reads every slot in order, a run of slots at a time.
template <class Fn>
void ForEachLive(DataFile& f, Fn fn) {
  FileState& fs = State(f);
  uint32_t slots = Slots(f);
  const std::size_t len = static_cast<std::size_t>(f.layout().record_length);
  const uint32_t run = static_cast<uint32_t>(std::max<std::size_t>(1, (std::size_t{1} << 20) / len));
  std::vector<uint8_t> buf;
  for (uint64_t n = 1; n <= slots; n += run) {
    uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(run, slots - n + 1));
    buf.resize(count * len);
    std::size_t got = 0;
    if (int e = fs.dat.ReadAt(SlotOffset(f, static_cast<uint32_t>(n)), buf.data(), buf.size(), &got))
      HaltIo(Subject(f), e);
    if (got < buf.size()) HaltWith(Subject(f), kInvalidDataFile, pc::LastDosError());
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* s = buf.data() + i * len;
      if (!(s[0] & kStatusDeleted)) fn(static_cast<uint32_t>(n + i), s);
    }
  }
}

// The slot count from the file's length where opening would refuse it
// (the slots must end where the file ends, or within one slot before):
// the whole slots the file holds. Every count 0 and a longer file is an
// EMPTY cut off before it cut the file: the cut is finished. True when the
// header changed.
bool MendSlotCount(DataFile& f) {
  FileState& fs = State(f);
  uint64_t size = 0;
  if (int e = fs.dat.Size(&size)) HaltIo(Subject(f), e);
  if (SlotsFit(f, size)) return false;
  const uint64_t first = fs.hdr.first_slot, len = static_cast<uint64_t>(f.layout().record_length);
  if (CountsZero(f)) {
    if (int e = fs.dat.Truncate(first)) HaltIo(Subject(f), e);
    return false;
  }
  fs.hdr.slots = static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX - 1, (size - first) / len));
  return true;
}

// Sets the slot count from the length where it is out of bounds, and the
// deleted count, the chain and the highest and lowest live record from the
// slots when the header disagrees with them (a statement cut off between
// its slot and header writes, or a damaged header).
void MendHeader(DataFile& f) {
  FileState& fs = State(f);
  const bool slots_mended = MendSlotCount(f);
  uint32_t slots = Slots(f);
  uint32_t deleted = 0, highest = 0, lowest = 0;
  std::vector<bool> is_deleted(slots + 1ull, true);
  ForEachLive(f, [&](uint32_t n, const uint8_t*) {
    is_deleted[n] = false;
    if (!lowest) lowest = n;
    highest = n;
  });
  for (uint32_t n = 1; n <= slots; ++n) deleted += is_deleted[n];
  std::vector<uint32_t> chain;
  std::vector<bool> seen(slots + 1ull, false);
  bool sound = true;
  for (uint32_t n = fs.hdr.chain_head; n;) {
    if (n > slots || !is_deleted[n] || seen[n]) {
      sound = false;
      break;
    }
    seen[n] = true;
    chain.push_back(n);
    ReadSlot(f, n);
    n = Get32(fs.slot.data() + 1);
  }
  sound = sound && chain.size() == deleted;
  bool changed = slots_mended || !sound || fs.hdr.deleted != deleted || fs.hdr.highest != highest ||
                 fs.hdr.lowest != lowest;
  if (!changed) return;
  if (!sound) {
    for (uint32_t n = slots; n >= 1; --n)
      if (is_deleted[n] && !seen[n]) chain.push_back(n);
    for (std::size_t i = 0; i < chain.size(); ++i) {
      uint8_t link[4];
      Put32(link, i + 1 < chain.size() ? chain[i + 1] : 0);
      if (int e = fs.dat.WriteAt(SlotOffset(f, chain[i]) + 1, link, 4)) HaltIo(Subject(f), e);
    }
    fs.hdr.chain_head = chain.empty() ? 0 : chain[0];
  }
  fs.hdr.deleted = deleted;
  fs.hdr.highest = highest;
  fs.hdr.lowest = lowest;
  Stamp(f);
  WriteHeader(f);
}

class RunFile {
 public:
  RunFile(std::string name, std::string mode_of) : name_(std::move(name)), mode_of_(std::move(mode_of)) {}
  ~RunFile() {
    if (file_.is_open()) {
      file_.Close();
      pc::DosRemove(name_);
    }
  }
  void Write(const uint8_t* p, std::size_t n) {
    if (!file_.is_open())
      if (int e = file_.Create(name_, pc::DosShare::kDenyWrite, mode_of_)) HaltIo(pc::HostPath(name_), e);
    if (int e = file_.WriteAt(size_, p, n)) HaltIo(file_.path(), e);
    size_ += n;
  }
  void Read(uint64_t off, uint8_t* p, std::size_t n) {
    std::size_t got = 0;
    if (int e = file_.ReadAt(off, p, n, &got)) HaltIo(file_.path(), e);
    if (got < n) HaltWith(file_.path(), kInvalidDataFile, pc::LastDosError());
  }
  uint64_t size() const { return size_; }

 private:
  std::string name_, mode_of_;
  pc::DosFile file_;
  uint64_t size_ = 0;
};

// Entries order as unsigned bytes. Each is sorted by its first eight bytes
// read as one big-endian number, so that most comparisons are one integer
// comparison; only entries that agree in those bytes compare the rest.
void SortEntries(std::vector<uint8_t>& flat, std::size_t el, std::vector<uint8_t>& out) {
  struct Item {
    uint64_t head;
    uint32_t index;
  };
  const std::size_t n = flat.size() / el;
  const std::size_t head_bytes = std::min<std::size_t>(el, 8);
  std::vector<Item> items(n);
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t* e = flat.data() + i * el;
    uint64_t head = 0;
    for (std::size_t b = 0; b < 8; ++b) head = head << 8 | (b < head_bytes ? e[b] : 0);
    items[i] = {head, static_cast<uint32_t>(i)};
  }
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head;
    if (el <= 8) return a.index < b.index;
    return std::memcmp(flat.data() + a.index * el + 8, flat.data() + b.index * el + 8, el - 8) < 0;
  });
  out.resize(flat.size());
  for (std::size_t i = 0; i < n; ++i) std::memcpy(out.data() + i * el, flat.data() + items[i].index * el, el);
}


// Puts the complete new key file in the place of the old one. Another
// workstation may share the data file for reading through the old key
// file: the replaced mark written into it under the header lock makes that
// reader open the key file again when the new change stamp sends it there.
void Replace(DataFile& f, const std::string& built, const std::string& name) {
  const std::string target = pc::HostPath(name);
  const bool lock = !HeaderLockHeld(f);  // a repair holds it already
  if (lock) TakeHeaderLock(f);
  pc::DosFile old;
  if (old.Open(name, pc::DosAccess::kReadWrite, pc::DosShare::kDenyNone) == 0) {
    const uint8_t replaced = kMarkReplaced;
    int e = old.WriteAt(kKhMark, &replaced, 1);
    old.Close();
    if (e) {
      if (lock) DropHeaderLock(f);
      HaltIo(target, e);
    }
  }
  int e = std::rename(built.c_str(), target.c_str()) == 0 ? 0 : pc::DosErrorFromErrno(errno, pc::DosOp::kWrite);
  if (lock) DropHeaderLock(f);
  if (e) HaltIo(target, e);
}

void BuildKey(DataFile& f, int k, Report& report) {
  FileState& fs = State(f);
  const Layout& l = f.layout();
  const KeyLayout& key = l.keys[static_cast<std::size_t>(k)];
  std::string name = l.KeyFileName(k);
  const std::string subject = pc::HostPath(name);
  const std::string building = BuildingName(name);
  pc::DosRemove(building);  // left by a BUILD that was cut off
  KeyFile kf(key);
  if (int e = kf.Create(building, pc::DosShare::kDenyWrite, fs.dat.path())) HaltIo(subject, e);
  const std::size_t el = static_cast<std::size_t>(key.length) + 4;
  // Each entry costs its bytes, a sort index and a copy.
  const std::size_t per_budget = std::max<std::size_t>(el * 2, g_budget / (2 * el + 4) * el);
  RunFile runs_file(l.NameWithExtension("KTP"), fs.dat.path());
  std::vector<std::pair<uint64_t, uint64_t>> runs;  // offset, entries
  std::vector<uint8_t> flat, sorted;
  uint64_t total = 0;
  ForEachLive(f, [&](uint32_t n, const uint8_t* s) {
    const uint8_t* data = s + kSlotPrefix;
    if (key.opt() && AllComponentsEmpty(key, data)) return;
    std::size_t at = flat.size();
    flat.resize(at + el);
    BuildKeyValue(key, data, flat.data() + at);
    PutBig32(flat.data() + at + key.length, n);
    ++total;
    if (flat.size() + el > per_budget) {
      SortEntries(flat, el, sorted);
      runs.emplace_back(runs_file.size(), flat.size() / el);
      runs_file.Write(sorted.data(), sorted.size());
      flat.clear();
    }
  });
  TreeWriter writer(kf, key, total, subject);
  bool key_reported = false;
  std::vector<uint8_t> prev(el);
  bool have_prev = false, in_run = false;
  auto emit = [&](const uint8_t* e) {
    if (!key.dup() && have_prev && std::memcmp(prev.data(), e, static_cast<std::size_t>(key.length)) == 0) {
      auto rec_of = [&](const uint8_t* p) {
        return std::to_string((uint32_t{p[key.length]} << 24) | (uint32_t{p[key.length + 1]} << 16) |
                              (uint32_t{p[key.length + 2]} << 8) | p[key.length + 3]);
      };
      if (!key_reported) {
        report.StartKey(subject);
        key_reported = true;
      }
      if (!in_run) {
        report.Line("");
        report.Line("RECORD NUMBER: " + rec_of(prev.data()));
        in_run = true;
      }
      report.Line("RECORD NUMBER: " + rec_of(e));
    } else {
      in_run = false;
    }
    std::memcpy(prev.data(), e, el);
    have_prev = true;
    writer.Add(e);
  };
  SortEntries(flat, el, sorted);
  if (runs.empty()) {
    for (std::size_t i = 0; i < sorted.size(); i += el) emit(sorted.data() + i);
  } else {
    if (!sorted.empty()) {
      runs.emplace_back(runs_file.size(), sorted.size() / el);
      runs_file.Write(sorted.data(), sorted.size());
    }
    flat.clear();
    flat.shrink_to_fit();
    // Merge: each run read through a buffer of its share of the budget.
    const std::size_t chunk = std::max<std::size_t>(1, per_budget / el / runs.size());
    struct Cursor {
      uint64_t next, left;
      std::vector<uint8_t> buf;
      std::size_t pos = 0;
    };
    std::vector<Cursor> cur(runs.size());
    auto refill = [&](std::size_t r) {
      Cursor& c = cur[r];
      std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(chunk, c.left));
      c.buf.resize(n * el);
      runs_file.Read(c.next, c.buf.data(), c.buf.size());
      c.next += c.buf.size();
      c.left -= n;
      c.pos = 0;
    };
    auto greater = [&](std::size_t a, std::size_t b) {
      return std::memcmp(cur[a].buf.data() + cur[a].pos, cur[b].buf.data() + cur[b].pos, el) > 0;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(greater)> heap(greater);
    for (std::size_t r = 0; r < runs.size(); ++r) {
      cur[r].next = runs[r].first;
      cur[r].left = runs[r].second;
      refill(r);
      if (!cur[r].buf.empty()) heap.push(r);
    }
    while (!heap.empty()) {
      std::size_t r = heap.top();
      heap.pop();
      emit(cur[r].buf.data() + cur[r].pos);
      cur[r].pos += el;
      if (cur[r].pos == cur[r].buf.size()) {
        if (cur[r].left == 0) continue;
        refill(r);
      }
      heap.push(r);
    }
  }
  writer.Finish();
  if (int e = kf.file().Commit()) HaltIo(subject, e);
  const std::string built = kf.path();
  kf.Close();
  Replace(f, built, name);
}

}  // namespace

void detail::RepairKeys(DataFile& f) {
  FileState& fs = State(f);
  // Only under the header lock is a mark known to be a dead writer's.
  assert(HeaderLockInUse(f));
  RequireWritable(f);
  const Layout& l = f.layout();
  Report report(l.NameWithExtension("BLD"), fs.dat.path());
  for (std::size_t k = 0; k < fs.keys.size(); ++k) {
    fs.keys[k]->Close();
    if (!(l.keys[k].flags & kKeyIndex)) BuildKey(f, static_cast<int>(k), report);
  }
  Stamp(f);
  WriteHeader(f);
  for (std::size_t k = 0; k < fs.keys.size(); ++k) {
    const std::string path = pc::HostPath(l.KeyFileName(static_cast<int>(k)));
    int e = fs.keys[k]->Reopen();
    if (e == kInvalidKeyFile || e == kFileMismatch || e == kInvalidKeyDecl || (e == 0 && fs.keys[k]->mark())) HaltWith(path, e ? e : kRebuildKeys, pc::LastDosError());
    if (e) HaltIo(path, e);
  }
  fs.key_generation.assign(fs.keys.size(), fs.generation);
}

void SetBuildBudget(std::size_t bytes) { g_budget = bytes; }
std::size_t BuildBudget() { return g_budget; }

void BUILD(DataFile& f) {
  FileState& fs = State(f);
  Post(0);
  if (f.is_shared()) HaltWith(Subject(f), kExclusiveRequired, pc::LastDosError());
  if (f.is_open()) {
    for (auto& k : fs.keys) {
      k->Flush();
      k->Close();
    }
    fs.keys.clear();
  } else {
    int code = OpenFile(f, false, false);
    if (code != 0 && code != kReadOnly) HaltWith("ERROR IN BUILD", code, pc::LastDosError());
  }
  RequireWritable(f);
  MendHeader(f);
  Report report(f.layout().NameWithExtension("BLD"), fs.dat.path());
  for (std::size_t k = 0; k < f.layout().keys.size(); ++k) {
    if (f.layout().keys[k].flags & kKeyIndex) continue;
    BuildKey(f, static_cast<int>(k), report);
  }
  // Other workstations may share the file for reading and keep key nodes
  // in memory while the change stamp stays: the new nodes need a new stamp.
  Stamp(f);
  WriteHeader(f);
  if (int code = OpenKeyFiles(f, pc::DosShare::kDenyWrite)) HaltWith("ERROR IN BUILD", code, pc::LastDosError());
  ++fs.generation;
  fs.key_generation.assign(fs.keys.size(), fs.generation);
  for (auto& k : fs.keys) k->SetCacheLimit(fs.cache_limit_default);
  fs.current = 0;
  if (report.any()) Post(kDuplicate);
}

}  // namespace files
