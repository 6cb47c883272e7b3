// One declared data file: its layout, its record buffer (one for the whole
// run) and, behind them, the state the statements keep for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tutor/files/decl.h"

namespace files {

class DataFile;

namespace detail {
// The statements' state of a file (detail/file_state.h).
struct FileState;
inline FileState& State(DataFile& f);
inline const FileState& State(const DataFile& f);
}  // namespace detail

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
  bool is_open() const;
  bool is_shared() const;  // open by SHARE

 private:
  friend detail::FileState& detail::State(DataFile& f);
  friend const detail::FileState& detail::State(const DataFile& f);

  Layout layout_;
  std::vector<uint8_t> buffer_;
  std::unique_ptr<detail::FileState> state_;  // never null
};

}  // namespace files
