// Keys as the BIOS keyboard service hands them to a program: a character
// key is one code, an extended key (cursor and function keys, Alt
// combinations) two: 0, then its scan code.
#pragma once

#include <optional>

namespace title {

struct BiosKey {
  int ascii;  // 0 for an extended key
  int scan;   // the scan code an extended key gives second
};

// The BIOS form of a key code of pc/keys.h.
BiosKey ToBiosKey(int pc_code);

// Reads the keyboard code by code.
class KeyReader {
 public:
  // True when a code is waiting: the second code of an extended key, a key
  // in the keyboard's buffer or a Ctrl+Break, which the BIOS queues as the
  // extended key 0, 0. Does not wait.
  bool Waiting();
  // The next code; only after Waiting() said so, as the keyboard would
  // otherwise block.
  int Read();

 private:
  std::optional<int> second_;
  bool break_noted_ = false;
};

}  // namespace title
