// title_preview: plays the title on the headless machine and prints the
// screen after each stage as UTF-8 text, for looking at the pictures.
// With an argument n, only the screen after stage n.
#include <cstdio>
#include <cstdlib>

#include "pc/headless.h"
#include "title/title_show.h"

int main(int argc, char** argv) {
  int only = argc > 1 ? std::atoi(argv[1]) : -1;
  pc::Headless machine;
  title::Screen screen;
  title::Sound sound;
  title::KeyReader keys;
  title::TitleShow show(screen, sound, keys);
  void (title::TitleShow::*stages[])() = {
      &title::TitleShow::ClearScreen,      &title::TitleShow::DrawBanner,
      &title::TitleShow::DrawAlphabetGrid, &title::TitleShow::FlyTitleLetters,
      &title::TitleShow::GrowBigLetters,   &title::TitleShow::ScrollTitleUp,
      &title::TitleShow::PlayFallingTones, &title::TitleShow::DrawCredits};
  for (int n = 0; n < 8; ++n) {
    uint64_t start = machine.clock.now_ms;
    (show.*stages[n])();
    if (only >= 0 && n != only) continue;
    std::printf("after stage %d (%.2f s):\n", n, static_cast<double>(machine.clock.now_ms - start) / 1000.0);
    for (const std::string& row : machine.ScreenText()) std::printf("|%s|\n", row.c_str());
  }
  return 0;
}
