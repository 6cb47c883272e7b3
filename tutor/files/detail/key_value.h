// Key values: built from a record's component fields so that comparing
// them as unsigned bytes gives the key's order.
#pragma once

#include <cstdint>
#include <cstring>

#include "tutor/files/decl.h"

namespace files {

// Writes key.length bytes to out.
void BuildKeyValue(const KeyLayout& key, const uint8_t* data, uint8_t* out);
// True when every component is blank or zero: such a record has no entry
// in an OPT key.
bool AllComponentsEmpty(const KeyLayout& key, const uint8_t* data);

// Entries are ordered by value, then by record number.
inline int CompareEntry(const uint8_t* a_value, uint32_t a_rec, const uint8_t* b_value,
                        uint32_t b_rec, int length) {
  int c = std::memcmp(a_value, b_value, static_cast<std::size_t>(length));
  if (c) return c;
  return a_rec < b_rec ? -1 : a_rec > b_rec ? 1 : 0;
}

}  // namespace files
