#include "tutor/data/task_rules.h"

#include <string_view>

#include "pc/cp866.h"

namespace data {

using namespace pc::literals;
namespace {

// The letters of the marking check: 59 capitals, then the 59 small letters
// in the same order. ё stands among the capitals in the place of Ё, so it
// stands twice and is its own capital; Ё is in neither half.
constexpr std::string_view LetterAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕёЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    "abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp;
static_assert(LetterAlphabet.size() == 118);
constexpr std::string_view kCapitals = LetterAlphabet.substr(0, 59);
constexpr std::string_view kSmall = LetterAlphabet.substr(59);

bool IsLatin(int k) { return (k >= 65 && k <= 90) || (k >= 97 && k <= 122); }
bool IsCyrillic(int k) { return (k >= 128 && k <= 175) || (k >= 224 && k <= 241); }

bool InSet(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// ">" and "}" stand twice in the set as the system gives it.
constexpr std::string_view kSigns("eE#%&()*.\xF9+-\xF1/:<>>=\xF2\xF3[]{}}^~\xF7\xF8\xFB\xFC\xFD", 33);

}  // namespace

bool TemplateAccepts(char t, int key) {
  const char c = static_cast<char>(key & 0xFF);
  switch (t) {
    case ' ':
    case CaseMark:
      return false;
    case 'L': case 'l': return IsLatin(key) || key == 32;
    case 'R': case 'r': return IsCyrillic(key) || key == 32;
    case 'A': case 'a': return IsLatin(key) || IsCyrillic(key) || key == 32;
    case '!': return InSet(".,!?\"-_:;()", c);
    case 'N': case 'n': return InSet("0123456789", c);
    case 'H': case 'h': return InSet("0123456789ABCDEFabcdef", c);
    case 'B': case 'b': return InSet("01", c);
    case 'S': case 's': return InSet(kSigns, c);
    case 'X': case 'x': return true;
    default: return c == t;
  }
}

// A named key passes only where its low eight bits pass as a key of their
// own, so the keys 0..255 give every character a cell can receive.
std::bitset<256> TypeableChars(char t) {
  std::bitset<256> chars;
  for (int key = 0; key < 256; ++key)
    if (TemplateAccepts(t, key)) chars.set(static_cast<std::size_t>(key));
  return chars;
}

bool IsMarkLetter(char c) { return InSet(LetterAlphabet, c); }

char UpperCase(char c) {
  const std::size_t j = kSmall.find(c);
  return j == std::string_view::npos ? c : kCapitals[j];
}

}  // namespace data
