// Conversion of the material's UTF-8 texts into fixed code page 866 fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "material/report.h"

namespace material {

// Converts `utf8` to code page 866 into *out, blank-padded to `width`.
// Reports a character the code page lacks, a control character, and a text
// longer than `width` characters (at the first one too many), naming the
// text by `what`; returns false then (and *out holds the text cut to
// `width`).
bool ToField(std::string_view utf8, std::size_t width, std::string_view what, const Where& where,
             Report* report, std::string* out);

// The number of characters (code points) of a UTF-8 text.
std::size_t CountChars(std::string_view utf8);

std::string PadRight(std::string s, std::size_t width);
std::string TrimRight(std::string_view s);

}  // namespace material
