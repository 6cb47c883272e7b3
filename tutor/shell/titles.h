// The screen titles: the lines of ZAG:ZAGOL in the ZAG buffer, loaded at
// start-up and kept for the whole run.
#pragma once

#include <string_view>

namespace shell {

// Line n (1-20) of ZAG:ZAGOL, 40 characters.
std::string_view ZagLine(int n);

}  // namespace shell
