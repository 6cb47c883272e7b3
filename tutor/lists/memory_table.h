// Memory tables: ordered entries held in memory, numbered from 1, each a
// copy of the table's row record. Every operation posts its code to
// ERRORCODE as the file statements do (0 on success).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "pc/dos_file.h"
#include "tutor/files/errors.h"

namespace lists {

using files::kEntryNotAvailable;
using files::kEntryNotFound;
using pc::dos_error::kInsufficientMemory;

template <typename Row>
class MemoryTable {
 public:
  // The row record: ADD and PUT take their values from it, GET fills it.
  Row row{};

  // The most entries a table holds; one more posts 8 like memory running out.
  static constexpr std::size_t kLimit = 1 << 20;

  // At the end.
  void ADD() { ADD(0); }
  // As entry k, moving the entries from k on one place down; 0, a negative
  // k or one beyond the last entry means the end. The new entry is current.
  void ADD(int k) {
    if (entries_.size() >= kLimit) return files::Post(kInsufficientMemory);
    try {
      std::size_t at = k <= 0 || static_cast<std::size_t>(k) > entries_.size()
                           ? entries_.size()
                           : static_cast<std::size_t>(k - 1);
      entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), row);
      current_ = static_cast<int>(at) + 1;
      files::Post(0);
    } catch (const std::bad_alloc&) {
      files::Post(kInsufficientMemory);
    }
  }
  // Entry n into the row record; outside 1..RECORDS() posts 30, leaves the
  // row record as it was and no entry current.
  void GET(int n) {
    if (n <= 0 || n > RECORDS()) {
      current_ = 0;
      return files::Post(kEntryNotFound);
    }
    row = entries_[static_cast<std::size_t>(n - 1)];
    current_ = n;
    files::Post(0);
  }
  // The row record into the current entry; 31 without one.
  void PUT() {
    if (current_ == 0) return files::Post(kEntryNotAvailable);
    entries_[static_cast<std::size_t>(current_ - 1)] = row;
    files::Post(0);
  }
  // Removes the current entry, after which none is current; 31 without one.
  void DELETE() {
    if (current_ == 0) return files::Post(kEntryNotAvailable);
    entries_.erase(entries_.begin() + (current_ - 1));
    current_ = 0;
    files::Post(0);
  }
  void FREE() {
    entries_.clear();
    current_ = 0;
    files::Post(0);
  }
  int RECORDS() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<Row> entries_;
  int current_ = 0;  // 0: no entry current
};

}  // namespace lists
