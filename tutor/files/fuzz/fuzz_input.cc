/*
 * Maps a flat byte string to a plan for one fuzz run and back, and overwrites file bytes as the
 * plan's patches say. Parsing rejects no length: fields that the input is too short to hold keep
 * their defaults, and lengths are cut to what is there.
 */
#include "tutor/files/fuzz/fuzz_input.h"

namespace filesfuzz {

FuzzPlan ParsePlan(const uint8_t* data, size_t size) {
  FuzzPlan plan;
  if (size == 0) return plan;
  uint8_t flags = data[0];
  plan.raw = flags & 1;
  plan.share = flags & 2;
  plan.declaration = flags >> 2;
  if (plan.raw) {
    size_t d = 0;
    if (size >= 3) d = data[1] | static_cast<size_t>(data[2]) << 8;
    size_t start = size >= 3 ? 3 : size;
    size_t rest = size - start;
    // A length beyond the input takes all that is left: with 10 bytes and d = 500, rest is 7, so
    // the data file gets 7 bytes and the key file none.
    if (d > rest) d = rest;
    plan.data_bytes.assign(reinterpret_cast<const char*>(data + start), d);
    plan.key_bytes.assign(reinterpret_cast<const char*>(data + start + d), rest - d);
    return plan;
  }
  // Up to 79 records, or 100 to 1600 for trees of three and more levels.
  if (size > 1) plan.records = data[1] < 240 ? data[1] % 80 : (data[1] - 239) * 100;
  if (size > 2) plan.delete_step = data[2] % 4;
  // A tail shorter than 5 bytes is dropped: size 12 gives one patch, since 8 + 5 > 12.
  for (size_t at = 3; at + 5 <= size; at += 5) {
    Patch p;
    p.target = data[at];
    p.offset = data[at + 1] | static_cast<uint32_t>(data[at + 2]) << 8 |
               static_cast<uint32_t>(data[at + 3]) << 16;
    p.value = data[at + 4];
    plan.patches.push_back(p);
  }
  return plan;
}

std::string EncodePlan(const FuzzPlan& plan) {
  std::string out;
  out += static_cast<char>((plan.raw ? 1 : 0) | (plan.share ? 2 : 0) | (plan.declaration << 2));
  if (plan.raw) {
    size_t d = plan.data_bytes.size();
    out += static_cast<char>(d & 0xFF);
    out += static_cast<char>(d >> 8 & 0xFF);
    out += plan.data_bytes;
    out += plan.key_bytes;
    return out;
  }
  // Exact for 0 to 79 and for the hundreds up to 1600: 300 becomes 242, which parses as (242 -
  // 239) * 100.
  out += static_cast<char>(plan.records < 80 ? plan.records : plan.records / 100 + 239);
  out += static_cast<char>(plan.delete_step);
  for (const Patch& p : plan.patches) {
    out += static_cast<char>(p.target);
    out += static_cast<char>(p.offset & 0xFF);
    out += static_cast<char>(p.offset >> 8 & 0xFF);
    out += static_cast<char>(p.offset >> 16 & 0xFF);
    out += static_cast<char>(p.value);
  }
  return out;
}

void ApplyPatches(const std::vector<Patch>& patches, int target, std::string* bytes) {
  // The modulo below would divide by zero.
  if (bytes->empty()) return;
  for (const Patch& p : patches)
    if (p.target == target) (*bytes)[p.offset % bytes->size()] = static_cast<char>(p.value);
}

}  // namespace filesfuzz
