#include "tutor/exercise/kv8.h"

namespace exercise {

// Not built yet: returns at once.
void TEST1() {}

// Not built yet: gives the text as a STRING(78), its case unchanged.
std::string UPP(std::string_view text) {
  std::string s(text.substr(0, 78));
  s.resize(78, ' ');
  return s;
}

}  // namespace exercise
