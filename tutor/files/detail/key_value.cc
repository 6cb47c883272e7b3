/*
 * Encodes a record's component fields one after another into a key value, so a difference in an
 * earlier component decides before a later one is compared. Numbers are recoded to sort as bytes;
 * text is copied, folded to upper case under NOCASE. The empty test reads the raw fields and stops
 * at the first byte that counts.
 */
#include "tutor/files/detail/key_value.h"

#include "tutor/files/detail/coding.h"

namespace files {

using namespace format;

namespace {

// Big-endian with the top bit inverted: unsigned order = signed order.
void SignedBig(const uint8_t* le, int n, uint8_t* out) {
  for (int i = 0; i < n; ++i) out[i] = le[n - 1 - i];
  // A short -2 (FE FF) becomes 7F FE and 1 (01 00) becomes 80 01, so -2 sorts first.
  out[0] ^= 0x80;
}

// Negative values inverted whole, positive ones with the top bit set.
void SignMagnitudeBig(const uint8_t* be, int n, uint8_t* out) {
  bool negative = be[0] & 0x80;
  // Inverting every bit makes larger negative magnitudes sort lower: -1.0 starts 40 0F, 1.0 starts
  // BF F0.
  for (int i = 0; i < n; ++i) out[i] = negative ? static_cast<uint8_t>(~be[i]) : be[i];
  if (!negative) out[0] |= 0x80;
}

}  // namespace

void BuildKeyValue(const KeyLayout& key, const uint8_t* data, uint8_t* out) {
  for (const ComponentLayout& c : key.components) {
    const uint8_t* f = data + c.offset;
    switch (c.type) {
      case kLong: SignedBig(f, 4, out); break;
      case kShort: SignedBig(f, 2, out); break;
      case kByte: out[0] = f[0]; break;
      case kReal: {
        uint8_t be[8];
        for (int i = 0; i < 8; ++i) be[i] = f[7 - i];
        SignMagnitudeBig(be, 8, out);
        break;
      }
      case kDecimal: SignMagnitudeBig(f, c.length, out); break;
      default:  // STRING, a STRING with a picture, GROUP
        for (int i = 0; i < c.length; ++i) {
          uint8_t b = f[i];
          if (key.nocase() && b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
          out[i] = b;
        }
    }
    // The case above must have filled exactly c.length bytes, or the next component lands in the
    // wrong place.
    out += c.length;
  }
}

bool AllComponentsEmpty(const KeyLayout& key, const uint8_t* data) {
  for (const ComponentLayout& c : key.components) {
    const uint8_t* f = data + c.offset;
    bool is_string = c.type == kString || c.type == kPicture || c.type == kGroup;
    bool is_real = c.type == kReal;
    for (int i = 0; i < c.length; ++i) {
      uint8_t b = f[i];
      if (b == 0 || (is_string && b == ' ')) continue;
      if (is_real && i == 7 && b == 0x80) continue;  // -0.0
      return false;
    }
  }
  return true;
}

}  // namespace files
