// One key file: a B-tree of 512-byte blocks (block 0 the header, block k
// node k). Leaves hold (record number, value) entries in ascending order of
// (value, record number); a node above holds (child node, the value of the
// child's last entry). Every level is a doubly linked list; every node
// names its parent. Emptied nodes go to the head of the free-node chain
// and are taken from there first.
//
// Nodes are kept in memory between statements while the data file's header
// shows that no other workstation has changed anything (Invalidate drops
// them). Changes are made in memory and written by Flush, nodes first and
// the header last; the mark byte after the header (format::kKhMark) is set
// before the first node write and cleared by the header write, so a writer
// cut off among the nodes leaves the mark behind.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <memory>
#include <vector>

#include "pc/dos_file.h"
#include "tutor/files/decl.h"
#include "tutor/files/detail/format.h"

namespace files {

struct KeyHeader {
  uint32_t root = 1;
  uint32_t entries = 0;
  uint32_t highest = 1;
  uint32_t last_leaf = 1;
  uint32_t last_record = 0;
  uint32_t first_record = 0;
  uint32_t free_head = 0;
  uint8_t flags = 0;
  uint8_t max_entries = 0;
  uint8_t components = 0;
  uint16_t entry_length = 0;
  uint16_t levels = 1;

  void EncodeTo(uint8_t* p) const;  // kKeyHeaderSize bytes
  static KeyHeader DecodeFrom(const uint8_t* p);
  static KeyHeader Empty(const KeyLayout& key);
};

class KeyFile {
 public:
  using Block = std::array<uint8_t, format::kBlockSize>;
  // A place in the leaves: idx == count only at the end of the last leaf.
  struct Pos {
    uint32_t node = 0;
    int idx = 0;
  };

  explicit KeyFile(const KeyLayout& key);

  // 0 or a DOS error.
  int Open(std::string_view dos_name, pc::DosAccess access, pc::DosShare share);
  // Makes a fresh empty key file (header block and an empty root) with the
  // mode of the data file it belongs to (pc::TakeModeOf); halts on a write
  // failure after the file was created.
  int Create(std::string_view dos_name, pc::DosShare share, const std::string& mode_of);
  void Close();
  bool is_open() const { return file_.is_open(); }
  const std::string& path() const { return file_.path(); }
  pc::DosFile& file() { return file_; }

  // Reads and checks the header: 0, 38 (short), 27 (entry length) or 42
  // (DUP, NOCASE or OPT differ); a DOS error when the read fails. Also
  // reads the mark byte (mark()).
  int LoadHeader();
  // The mark byte as LoadHeader read it: 0 in a sound key file.
  uint8_t mark() const { return mark_; }
  // 0 when the file is a whole number of blocks holding every node up to
  // the highest; 46 when it is cut short; a DOS error.
  int CheckLength();
  // Cuts the file back to an empty key (header block and node 1).
  void MakeEmpty();
  // Forgets every node in memory and re-reads the header (another
  // workstation changed the file). A key file replaced by BUILD is opened
  // again by its name. False when the mark is set all the same: a writer
  // was cut off among the nodes (or a rebuild before its rename), and the
  // tree must be rebuilt before it is read.
  bool Refresh();
  // Opens the key file again by the name, access and sharing it was opened
  // with (after it was replaced) and reads its header, as LoadHeader.
  int Reopen();
  // Sets the changing mark ahead of writes that bypass Flush: EMPTY's,
  // whose MakeEmpty clears it (nothing else does, so a close after a
  // failure leaves it for the repair).
  void SetChangingMark();
  // Drops as many nodes as the cache holds beyond its limit; called
  // between statements.
  void Trim();
  void SetCacheLimit(std::size_t nodes) { cache_limit_ = nodes; }
  std::size_t cached_nodes() const { return cached_; }
  // Changes whenever the tree in memory may differ from what a position
  // taken earlier points into (an insert, a removal, a re-read, a new
  // file). Unique over all key files of the process, so a position kept
  // with one key file never passes for one of another.
  uint64_t version() const { return version_; }

  const KeyHeader& header() const { return h_; }
  int key_length() const { return key_.length; }

  // The first entry at or above (value, rec); at the end of the last leaf
  // when there is none.
  Pos LowerBound(const uint8_t* value, uint32_t rec);
  bool Valid(const Pos& p);
  bool Next(Pos* p);
  bool Prev(Pos* p);
  // Invalid positions when the key is empty.
  Pos First();
  Pos Last();
  const uint8_t* Value(const Pos& p);
  uint32_t Record(const Pos& p);

  // False when the entry is there already / was not there.
  bool Insert(const uint8_t* value, uint32_t rec);
  bool Remove(const uint8_t* value, uint32_t rec);
  bool Contains(const uint8_t* value, uint32_t rec);
  // The first entry with exactly this value, if any.
  bool FindValue(const uint8_t* value, Pos* p);

  // Writes changed nodes, then the header.
  void Flush();

  // Reads node n (halts with 38 on a number outside the file or a damaged
  // node). level is 1 for a leaf when known, 0 otherwise.
  const uint8_t* Node(uint32_t n, int level = 0);

 private:
  struct Cached {
    Block block;
    bool dirty = false;
    int level = 0;
  };
  uint8_t* Mutable(uint32_t n, int level = 0);
  int FirstLeafReaching(const uint8_t* node, int lo, const uint8_t* value, uint32_t rec);
  Cached* Find(uint32_t n) const {
    return n < cache_.size() ? cache_[n].get() : nullptr;
  }
  Cached& Slot(uint32_t n);  // the entry of node n, made when missing
  void ClearCache();
  void Bump();
  [[noreturn]] void Corrupt();
  uint32_t Alloc(int level);
  void Free(uint32_t n);
  void InsertAt(uint32_t n, int idx, const uint8_t* entry, int level);
  void Split(uint32_t n, int idx, const uint8_t* entry, int level);
  void RemoveAt(uint32_t n, int idx, int level);
  void UpdateSeparator(uint32_t n, int level);
  int IndexOfChild(uint32_t parent, uint32_t child);
  void CollapseRoot();
  void UpdateEnds();
  const uint8_t* Entry(const uint8_t* node, int i) const {
    return node + format::kNodeEntries + i * entry_len_;
  }

  KeyLayout key_;
  std::string dos_name_;
  pc::DosAccess access_ = pc::DosAccess::kRead;
  pc::DosShare share_ = pc::DosShare::kDenyNone;
  uint8_t mark_ = 0;
  int entry_len_;
  int max_;
  pc::DosFile file_;
  KeyHeader h_;
  bool header_dirty_ = false;
  // Nodes in memory, indexed by node number (only numbers that were read
  // or written, so the table is no longer than the file in blocks).
  std::vector<std::unique_ptr<Cached>> cache_;
  std::size_t cached_ = 0;
  std::size_t trim_at_ = 0;  // where Trim goes on
  uint64_t version_ = 0;
  std::vector<uint32_t> dirty_;
  std::size_t cache_limit_ = 16384;
};

}  // namespace files
