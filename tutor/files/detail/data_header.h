// The 85-byte header at the start of a data file (offsets in format.h).
// Every byte belongs to a field, so decoding and encoding give back the
// bytes read: two headers are equal exactly when their bytes are.
#pragma once

#include <array>
#include <cstdint>

#include "tutor/files/detail/format.h"

namespace files {

struct DataHeader {
  uint16_t signature = 0;      // format::kSignature in a data file
  uint16_t attributes = 0;     // format::kAttr* bits
  uint8_t key_count = 0;
  uint32_t slots = 0;          // deleted slots included
  uint32_t deleted = 0;
  uint16_t field_count = 0;
  uint16_t picture_count = 0;
  uint16_t array_count = 0;
  uint16_t record_length = 0;  // data length + 5: one slot
  uint32_t first_slot = 0;     // file offset of slot 1
  uint32_t highest = 0;        // highest live record, 0 none
  uint32_t lowest = 0;         // lowest live record, 0 none
  uint32_t chain_head = 0;     // last deleted slot, 0 none
  std::array<uint8_t, 12> record_name{};
  std::array<uint8_t, 12> memo_name{};
  std::array<uint8_t, 3> prefix{};
  std::array<uint8_t, 3> record_prefix{};
  uint16_t memo1 = 0;
  uint16_t memo2 = 0;
  uint32_t transaction = 0;
  uint32_t time = 0;           // the change stamp: time and day numbers of
  uint32_t date = 0;           // the last change
  uint16_t checksum = 0;

  void EncodeTo(uint8_t* p) const;  // format::kHeaderSize bytes
  static DataHeader DecodeFrom(const uint8_t* p);
  bool operator==(const DataHeader&) const = default;
};

}  // namespace files
