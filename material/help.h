// The help file: UTF-8 source to the code page 866 file the help window
// reads. A page starts with a line "@NAME" and runs to the next "@" line;
// lines starting with ";" are comments; page lines are at most 64 characters.
#pragma once

#include <string>
#include <string_view>

#include "material/report.h"

namespace material {

inline constexpr std::size_t kHelpLineWidth = 64;

// The converted file (lines end in LF), or what is wrong with the source
// in *report.
std::string CompileHelp(std::string_view utf8, const std::string& file, Report* report);

}  // namespace material
