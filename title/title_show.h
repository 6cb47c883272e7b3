// The animated title: stages 0 to 9, played once in a fixed order.
//
//   0  colours, clear        5  the big title scrolls up to rows 11-14
//   1  the ОБУЧАЮЩАЯ banner  6  falling tones
//   2  the alphabet grid     7  the credits, drawn from both ends
//   3  the title letters fly 8  sparkle stars until a key is waiting
//   4  the big letters       9  keys drained, colour 7 on 0
//
// Keys are looked at only in stages 8 and 9: a key pressed earlier ends
// stage 8 before its first frame.
#pragma once

#include <array>
#include <cstdint>

#include "title/bios_keys.h"
#include "title/random.h"
#include "title/screen.h"
#include "title/sound.h"
#include "title/tables.h"

namespace title {

class TitleShow {
 public:
  TitleShow(Screen& screen, Sound& sound, KeyReader& keys)
      : screen_(screen), sound_(sound), keys_(keys) {}

  // All stages; returns the exit code (always 0). With `fast_animation`
  // stages 0 to 7 run without their waits; the sparkle of stage 8 keeps
  // its pace, as it only waits for the user.
  int Run(bool fast_animation = false);

  void Stage0();
  void Stage1();
  void Stage2();
  void Stage3();
  void Stage4();
  void Stage5();
  void Stage6();
  void Stage7();
  void Stage8();
  void Stage9();

  // Stage 3 for one title letter k (from 1): the wiggle, then the flight.
  void FlyLetter(int k);
  void ScrollBannerDown();
  void ScrollLowerUp();
  // One sparkle frame; returns the star's anchor.
  Cell DrawStar();

  // Where each title letter stands (column, row), once it has flown.
  std::array<int, kTitleLetters> LetterX{}, LetterY{};
  uint8_t SavedChar = ' ';
  uint16_t Pitch = 0;
  Random random;

 private:
  void WriteAt(int col, int row, std::string_view text) {
    screen_.GotoXY(col, row);
    screen_.Write(text);
  }
  void PutAt(int col, int row, uint8_t ch) {
    screen_.GotoXY(col, row);
    screen_.Put(ch);
  }

  Screen& screen_;
  Sound& sound_;
  KeyReader& keys_;
  ScreenBuffer saved_screen_{};
};

}  // namespace title
