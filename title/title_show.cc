/*
 * Plays the stages in sequence, passing the fast setting through sound_ and clearing it before the
 * sparkle loop.
 */
#include "title/title_show.h"

namespace title {

int TitleShow::Run(bool fast_animation) {
  sound_.SetFast(fast_animation);
  ClearScreen();
  DrawBanner();
  DrawAlphabetGrid();
  FlyTitleLetters();
  GrowBigLetters();
  ScrollTitleUp();
  PlayFallingTones();
  DrawCredits();
  sound_.SetFast(false);
  SparkleUntilKey();
  DrainKeys();
  return 0;
}

}  // namespace title
