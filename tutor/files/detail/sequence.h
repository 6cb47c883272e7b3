// Walking a file in record-number order or in the order of one key.
// Internal to tutor/files.
#pragma once

#include <cstdint>
#include <vector>

#include "tutor/files/data_file.h"
#include "tutor/files/detail/key_file.h"

namespace files::detail {

// An entry of the order: a live slot, or a key entry (value, record).
struct Item {
  bool ok = false;
  uint32_t rec = 0;
  std::vector<uint8_t> value;  // empty in record-number order
  // Where the entry lies in the leaves, while the key file's version is
  // `version` (0: not known); lets a step go to the neighbour directly
  // instead of finding the entry again from the root.
  KeyFile::Pos pos;
  uint64_t version = 0;
};

class Order {
 public:
  Order(DataFile& f, int key);  // key -1: record-number order
  Item First();
  Item Last();
  // The first entry at or above (value, rec).
  Item AtOrAbove(const std::vector<uint8_t>& value, uint32_t rec);
  Item After(const Item& e);
  Item Before(const Item& e);
  // The entry NEXT / PREVIOUS would read from the file's sequence state.
  Item NextOf();
  Item PrevOf();
  bool Same(const Item& a, const std::vector<uint8_t>& value, uint32_t rec) const;
  Item Beyond(Item found, const Item& e, int dir);

 private:
  Item FromPos(const KeyFile::Pos& p);
  // The entry the sequence stands at or beside (seq_value, seq_rec).
  Item Anchor() const;
  // True when e.pos still names e's entry in the key file.
  bool Placed(const Item& e);
  // The key file, fresh for this statement (a wait may have re-read the
  // header); null in record-number order.
  KeyFile* Kf();
  DataFile& f_;
  int key_;
  KeyFile* kf_ = nullptr;
};

}  // namespace files::detail
