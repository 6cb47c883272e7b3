// The help file's pages (internal; the format is in tutor/screen/help.cc).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace screen::detail {

// The lines of page `name` (cut to 64 characters), or nullopt when the
// content has no such page.
std::optional<std::vector<std::string>> FindHelpPage(std::string_view content, std::string_view name);

}  // namespace screen::detail
