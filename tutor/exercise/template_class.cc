// The template classes of the letters kind. The class letters are Latin,
// either case; every other character asks for exactly itself.
#include <string_view>

#include "tutor/exercise/edit.h"

namespace exercise {
namespace {

bool IsLatin(int k) { return (k >= 65 && k <= 90) || (k >= 97 && k <= 122); }
bool IsCyrillic(int k) { return (k >= 128 && k <= 175) || (k >= 224 && k <= 241); }

bool InSet(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// ">" and "}" stand twice in the set as the system gives it.
constexpr std::string_view kSigns("eE#%&()*.\xF9+-\xF1/:<>>=\xF2\xF3[]{}}^~\xF7\xF8\xFB\xFC\xFD", 33);

}  // namespace

bool TemplateAccepts(char t, int key) {
  // A named key counts by its low eight bits, except in the letter classes.
  const char c = static_cast<char>(key & 0xFF);
  switch (t) {
    case ' ':
    case '\xF4':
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

}  // namespace exercise
