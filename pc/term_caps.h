// What the terminfo entry of the current terminal says (after newterm).
#pragma once

#include <string>

#include "pc/keydecode.h"

namespace pc {

// The key sequences the entry names that the built-in decoder does not
// already take whole: function keys kf1-kf63 (xterm's numbering: kf13 is
// Shift+F1, kf25 Ctrl+F1, kf49 Alt+F1), Shift+Tab (kcbt), the Ctrl+cursor
// keys (kLFT5, kRIT5, kHOM5, kEND5, kPRV5, kNXT5) and the plain cursor and
// editing keys. Extended names are looked up at run time.
KeySequences TerminfoKeys();

// A string capability of the entry ("" when it has none).
std::string TerminfoString(const char* name);

}  // namespace pc
