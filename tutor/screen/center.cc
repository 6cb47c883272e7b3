/*
 * Centres a text by cutting it to the width, trimming its outer blanks and laying the rest over a
 * blank string of that width.
 */
#include "tutor/screen/center.h"

namespace screen {

std::string Center(std::string_view text, int width) {
  if (width <= 0) return {};
  std::string cut(text.substr(0, static_cast<std::size_t>(width)));
  std::size_t first = cut.find_first_not_of(' ');
  std::string out(static_cast<std::size_t>(width), ' ');
  if (first == std::string::npos) return out;
  std::size_t last = cut.find_last_not_of(' ');
  std::size_t len = last - first + 1;
  // "AB" in width 5 gives (5 - 2 + 1) / 2 = 2 blanks before it and one after.
  std::size_t lead = (static_cast<std::size_t>(width) - len + 1) / 2;
  out.replace(lead, len, cut, first, len);
  return out;
}

}  // namespace screen
