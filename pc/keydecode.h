// Terminal input bytes -> the program's key codes (pc/keys.h).
//
// A pure function over byte sequences: it knows the sequences of xterm,
// VTE, kitty (`CSI code;mod u`), xterm's modifyOtherKeys (`CSI 27;mod;code~`),
// rxvt, tmux and the Linux console, and takes a table of further sequences
// that the terminal's terminfo entry names (pc/term_caps.h).
//
// Fallbacks that hold in every form a key arrives in: Ctrl+J is Ctrl+Enter
// (280) and Ctrl+\ is Ctrl+Esc (279); Ctrl+C is Ctrl+Break, which is not a key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

// Sequences beyond the built-in ones, each with its key code.
using KeySequences = std::vector<std::pair<std::string, int>>;

struct KeyEvent {
  enum Kind {
    kNeedMore,   // the bytes are the start of a longer sequence
    kKey,        // `code` is a key code
    kBreak,      // Ctrl+C in any of its forms
    kIgnored,    // a sequence or character that gives no key
    kKittyFlags,        // reply to the keyboard protocol probe `CSI ? u`
    kDeviceAttributes,  // reply to `CSI c`
  };
  Kind kind = kNeedMore;
  int code = 0;
  std::size_t length = 0;  // bytes consumed (0 for kNeedMore)
};

// Decodes the first event of `in` (not empty). `final` says that no more
// bytes follow soon (the escape delay has passed): a lone Esc is then Esc,
// and an unfinished sequence gives up its first byte.
KeyEvent DecodeKey(std::string_view in, bool final, const KeySequences& extra = {});

// The key a terminal reports by code point and modifiers (the kitty and
// modifyOtherKeys forms); `mods` is the protocol's modifier parameter minus
// one (bit 0 Shift, 1 Alt, 2 Ctrl).
KeyEvent KeyFromCodePoint(char32_t code, int mods);

}  // namespace pc
