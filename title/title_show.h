// The animated title: ten stages, played once in this order (the tests and
// the preview count them from 0).
//
//   0  ClearScreen       colours, clear
//   1  DrawBanner        the ОБУЧАЮЩАЯ banner
//   2  DrawAlphabetGrid  the alphabet grid
//   3  FlyTitleLetters   the title letters fly to row 23
//   4  GrowBigLetters    the big letters grow out of them
//   5  ScrollTitleUp     the big title scrolls up to rows 11-14
//   6  PlayFallingTones  falling tones
//   7  DrawCredits       the credits, drawn from both ends
//   8  SparkleUntilKey   sparkle stars until a key is waiting
//   9  DrainKeys         keys drained, colour 7 on 0
//
// Keys are looked at only in SparkleUntilKey and DrainKeys: a key pressed
// earlier ends the sparkle before its first frame.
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
  // the stages up to DrawCredits run without their waits; the sparkle keeps
  // its pace, as it only waits for the user.
  int Run(bool fast_animation = false);

  void ClearScreen();
  void DrawBanner();
  void DrawAlphabetGrid();
  void FlyTitleLetters();
  void GrowBigLetters();
  void ScrollTitleUp();
  void PlayFallingTones();
  void DrawCredits();
  void SparkleUntilKey();
  void DrainKeys();

  // FlyTitleLetters for one title letter k (from 1): the wiggle, then the flight.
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
