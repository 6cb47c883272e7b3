// One declared data file: its layout, its record buffer (one for the whole
// run) and the state the statements keep for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos_file.h"
#include "tutor/files/decl.h"
#include "tutor/files/format.h"
#include "tutor/files/key_file.h"

namespace files {

class DataFile;

// A key of a data file, as named in the statements: GET(SOS, SOS.SOSKC).
class Key {
 public:
  Key(DataFile& file, std::string_view name);  // throws on an unknown name
  DataFile& file() const { return *file_; }
  int index() const { return index_; }

 private:
  DataFile* file_;
  int index_;
};

class DataFile {
 public:
  explicit DataFile(FileDecl decl);
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  const Layout& layout() const { return layout_; }
  // The record buffer: the record's data, laid out as the declaration says.
  uint8_t* record() { return buffer_.data(); }
  const uint8_t* record() const { return buffer_.data(); }
  std::size_t record_size() const { return buffer_.size(); }
  // Blanks in the STRING fields, zeros elsewhere (the buffer at start).
  void ClearRecord();
  bool is_open() const { return mode != Mode::kClosed; }
  bool is_shared() const { return mode == Mode::kShared; }

  // ---- State kept for the statements (tutor/files only). ----
  enum class Mode { kClosed, kOpen, kShared };
  enum class SeqMode {
    kStart,        // after SET: NEXT reads the first, PREVIOUS the last
    kOn,           // NEXT reads the first entry >= at, PREVIOUS the last <= at
    kAfter,        // NEXT reads the first entry > at, PREVIOUS the last <= at
    kBefore,       // NEXT reads the first entry >= at, PREVIOUS the last < at
    kBeforeFirst,  // NEXT reads the first, PREVIOUS nothing
    kAfterLast,    // NEXT nothing, PREVIOUS the last
  };
  enum class Arm { kNone, kLimit, kNoLimit };

  Layout layout_;
  std::vector<uint8_t> buffer_;
  Mode mode = Mode::kClosed;
  bool read_only = false;
  pc::DosFile dat;
  std::vector<std::unique_ptr<KeyFile>> keys;  // open with the file, or empty
  // The header as last read or written.
  uint8_t hdr[format::kHeaderSize] = {};
  // Bumped whenever the header re-read under the lock differs from `hdr`:
  // another workstation has changed the file, so nodes kept in memory are
  // stale.
  uint64_t generation = 1;
  std::vector<uint64_t> key_generation;
  bool header_locked = false;

  uint32_t current = 0;
  uint8_t current_status = 0;

  int seq_key = -1;  // -1: record-number order
  SeqMode seq_mode = SeqMode::kStart;
  std::vector<uint8_t> seq_value;
  uint32_t seq_rec = 0;
  // Where (seq_value, seq_rec) lies in the key's leaves while that key
  // file's version is seq_version (0: not known), so that NEXT and PREVIOUS
  // step to the neighbour without a search from the root.
  KeyFile::Pos seq_pos;
  uint64_t seq_version = 0;
  bool eof = false, bof = false;

  Arm arm = Arm::kNone;
  int arm_seconds = 0;
  uint32_t held = 0;  // the record this object holds, 0 none

  std::vector<uint8_t> slot;  // one slot, for reads and writes
  std::size_t cache_limit_default = 16384;
};

}  // namespace files
