/*
 * Answers which CP866 bytes may be typed for a given type byte, and turns letters into capitals.
 * The sets are built from ranges and byte lists and joined with |. Capitals come from two parallel
 * strings searched by position.
 */
#include "material/alphabet.h"

#include "material/model.h"
#include "pc/cp866.h"

namespace material {
namespace {

CharSet Range(int lo, int hi) {
  CharSet s;
  // Both ends are included.
  for (int c = lo; c <= hi; ++c) s.set(static_cast<std::size_t>(c));
  return s;
}

CharSet Of(std::string_view chars) {
  CharSet s;
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
  for (char c : chars) s.set(static_cast<uint8_t>(c));
  return s;
}

const CharSet& Latin() {
  static const CharSet s = Range(65, 90) | Range(97, 122) | Of(" ");
  return s;
}
const CharSet& Cyrillic() {
  static const CharSet s = Range(128, 175) | Range(224, 241) | Of(" ");
  return s;
}

// Both alphabets hold ё at position 33, the capitals in the place of Ё.
constexpr std::string_view kCapitals =
    pc::literals::operator""_cp<"ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕёЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ">();
constexpr std::string_view kSmall =
    pc::literals::operator""_cp<"abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюя">();
// 26 Latin plus 33 Cyrillic letters, one byte each; equal lengths keep every position found in
// kSmall valid in kCapitals.
static_assert(kCapitals.size() == 59 && kSmall.size() == 59);

}  // namespace

CharSet TypeableChars(uint8_t t) {
  switch (t) {
    case ' ':
    case static_cast<uint8_t>(kCaseMarkByte):
      return {};
    case 'L': case 'l': return Latin();
    case 'R': case 'r': return Cyrillic();
    case 'A': case 'a': return Latin() | Cyrillic();
    case '!': return Of(".,!?\"-_:;()");
    case 'N': case 'n': return Of("0123456789");
    case 'H': case 'h': return Of("0123456789ABCDEFabcdef");
    case 'B': case 'b': return Of("01");
    case 'S': case 's':
      return Of("eE#%&()*.\xF9+-\xF1/:<>>=\xF2\xF3[]{}}^~\xF7\xF8\xFB\xFC\xFD");
    case 'X': case 'x': return CharSet().set();
    // Any other byte stands for itself: '5' allows only '5'.
    default: {
      CharSet s;
      s.set(t);
      return s;
    }
  }
}

bool IsMarkLetter(uint8_t c) {
  return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x80 && c <= 0xAF) ||
         (c >= 0xE0 && c <= 0xEF) || c == 0xF1;
}

// A table is needed because the distance varies: 0xA0 becomes 0x80, but 0xE0 becomes 0x90. Bytes
// not in kSmall come back unchanged.
uint8_t Upp(uint8_t c) {
  std::size_t j = kSmall.find(static_cast<char>(c));
  return j == std::string_view::npos ? c : static_cast<uint8_t>(kCapitals[j]);
}

std::string Upp(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(Upp(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace material
