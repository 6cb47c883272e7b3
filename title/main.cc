// xqprun: the animated title that kv starts once at start-up as
// "XQPRUN.EXE". It takes no arguments, reads and writes no files and ends
// with exit code 0 when a key is pressed, leaving its last picture on the
// screen (in kv's video memory when kv started it).
//
// KV_TITLE_FAST=1 plays the animation without its waits (for tests); the
// sparkle at the end still waits for a key.
#include <cstdlib>
#include <cstring>

#include "pc/terminal.h"
#include "pc/video.h"
#include "title/bios_keys.h"
#include "title/screen.h"
#include "title/sound.h"
#include "title/title_show.h"

int main() {
  // Run alone, the program leaves its picture on the terminal; started by
  // kv it draws into kv's video memory, and kv shows it from there.
  pc::TerminalOptions options;
  options.leave_picture = std::getenv(pc::kVideoFdEnv) == nullptr;
  if (!pc::StartTerminal(options)) return 1;
  const char* fast = std::getenv("KV_TITLE_FAST");
  title::Screen screen;
  title::Sound sound;
  title::KeyReader keys;
  title::TitleShow show(screen, sound, keys);
  int code = show.Run(fast && std::strcmp(fast, "1") == 0);
  pc::StopTerminal();
  return code;
}
