// How the fuzz target reads its bytes: either a valid data file with its
// key files, made from a few parameters and then patched byte by byte, or
// raw bytes as the whole data file and its first key file.
//
// Patched form:  [0] flags  [1] records (r < 240: r % 80, else
//                (r - 239) * 100)  [2] delete step (modulo 4)
//                then patches of 5 bytes: target (0 data file, k key file k),
//                offset (3 bytes, little-endian, taken modulo the file's
//                size), the new byte value.
// Raw form:      [0] flags  [1..2] length d of the data file (little-endian)
//                then d bytes of data file, the rest is the first key file.
// Flags: bit 0 raw form; bit 1 SHARE (else OPEN); bits 2-7 choose the file
// declaration (modulo the number of declarations the target knows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace filesfuzz {

struct Patch {
  int target;       // 0 the data file, k >= 1 key file k
  uint32_t offset;  // modulo the target's size when applied
  uint8_t value;
};

struct FuzzPlan {
  bool raw = false;
  bool share = false;
  int declaration = 0;  // not yet reduced modulo the declarations
  int records = 0;      // patched form: records written before patching
  int delete_step = 0;  // patched form: every delete_step-th record deleted, 0 none
  std::vector<Patch> patches;
  std::string data_bytes;  // raw form
  std::string key_bytes;   // raw form
};

FuzzPlan ParsePlan(const uint8_t* data, size_t size);
// The inverse, for the seed generator.
std::string EncodePlan(const FuzzPlan& plan);

// Applies the patches of `target` to `bytes` (an empty file takes none).
void ApplyPatches(const std::vector<Patch>& patches, int target, std::string* bytes);

}  // namespace filesfuzz
