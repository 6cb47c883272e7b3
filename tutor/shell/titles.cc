#include "tutor/shell/titles.h"

#include <array>

namespace shell {

// Blank until the ZAG buffer is read here.
std::string_view ZagLine(int) {
  static std::array<char, 40> blank = [] { std::array<char, 40> a; a.fill(' '); return a; }();
  return std::string_view(blank.data(), blank.size());
}

}  // namespace shell
