/*
 * Looks up key sequences in the loaded terminfo entry and pairs them with the program's key codes.
 * TerminfoKeys builds a list of capability names, gets their values from TerminfoString and keeps
 * those that DecodeKey does not take whole. An entry must be loaded first.
 */
#include "pc/term_caps.h"

#include <curses.h>
#include <term.h>

#include "pc/keys.h"

namespace pc {

std::string TerminfoString(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // (char*)-1 is terminfo's answer for a name that is no string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

KeySequences TerminfoKeys() {
  KeySequences named = {
      {"kcbt", key::kShiftTab}, {"kLFT5", key::kCtrlLeft}, {"kRIT5", key::kCtrlRight},
      {"kHOM5", key::kCtrlHome}, {"kEND5", key::kCtrlEnd}, {"kPRV5", key::kCtrlPgUp},
      {"kNXT5", key::kCtrlPgDn}, {"kDC5", key::kDel},       {"kIC5", key::kIns},
      {"khome", key::kHome},     {"kend", key::kEnd},       {"kcuu1", key::kUp},
      {"kcud1", key::kDown},     {"kcub1", key::kLeft},     {"kcuf1", key::kRight},
      {"kpp", key::kPgUp},       {"knp", key::kPgDn},       {"kich1", key::kIns},
      {"kdch1", key::kDel},
  };
  // Numbers past 24 wrap in twelves: kf37 gives (37 - 25) % 12 + 1 = 1, so Ctrl+F1 again.
  for (int n = 1; n <= 63; ++n) {
    int code;
    if (n <= 12) code = key::F(n);
    else if (n <= 24) code = key::ShiftF(n - 12);
    else if (n <= 48) code = key::CtrlF((n - 25) % 12 + 1);  // Ctrl, Ctrl+Shift
    else code = key::AltF((n - 49) % 12 + 1);                // Alt, Alt+Shift
    named.push_back({"kf" + std::to_string(n), code});
  }
  KeySequences out;
  for (const auto& [cap, code] : named) {
    std::string seq = TerminfoString(cap.c_str());
    // Absent capabilities come back empty and fall out here, as do single bytes and anything not
    // starting with Esc.
    if (seq.size() < 2 || seq[0] != '\x1b') continue;
    KeyEvent e = DecodeKey(seq, true);
    if (e.kind == KeyEvent::kKey && e.length == seq.size()) continue;
    out.push_back({seq, code});
  }
  return out;
}

}  // namespace pc
