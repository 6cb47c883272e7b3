// Centring a text in a width, the one rule of the whole program: the text is
// cut or filled with blanks to the width, and its part from the first to the
// last non-blank character is placed after (width - length + 1) / 2 blanks,
// so the extra blank of an odd difference stands on the left.
#pragma once

#include <string>
#include <string_view>

namespace screen {

std::string Center(std::string_view text, int width);

}  // namespace screen
