// FlyTitleLetters: each title letter wiggles in its grid cell and flies down to
// its place on row 23.
#include <cstdlib>

#include "title/title_show.h"

namespace title {

namespace {

constexpr int kLandingRow = 23;

struct WigglePose {
  const char* text;  // written from the column left of the letter; L marks it
  int hz;
};
constexpr WigglePose kWiggle[] = {{"L ", 1000}, {" L ", 2200}, {"  L", 2500}, {" L ", 500}};

}  // namespace

void TitleShow::FlyTitleLetters() {
  for (int k = 1; k <= kTitleLetters; ++k) FlyLetter(k);
}

void TitleShow::FlyLetter(int k) {
  const std::size_t i = static_cast<std::size_t>(k - 1);
  const uint8_t letter = static_cast<uint8_t>(TitleText[i]);
  const int target = TargetCol[i];
  Cell start = StartCell(k);
  int x = start.col, y = start.row;

  for (int round = 0; round < 5; ++round)
    for (const WigglePose& pose : kWiggle) {
      screen_.GotoXY(x - 1, y);
      for (const char* p = pose.text; *p; ++p) screen_.Put(*p == 'L' ? letter : ' ');
      sound_.ToneFor(pose.hz, 10);
      sound_.Silence();
      sound_.Wait(10);
    }

  SavedChar = screen_.CharAt(x, y);
  Pitch = 1;
  // A letter of the other parity than its landing column never reaches
  // it: it stops one column beside, zigzagging down if it gets there above
  // row 23.
  while (!(std::abs(x - target) <= 1 && y == kLandingRow)) {
    PutAt(x, y, SavedChar);  // in the current colour, not the cell's former one
    x += x < target ? 2 : -2;
    if (y < kLandingRow) ++y;
    SavedChar = screen_.CharAt(x, y);
    PutAt(x, y, letter);
    sound_.ToneFor(static_cast<uint16_t>(3 * Pitch), 20);
    Pitch = static_cast<uint16_t>(Pitch + 3);
  }
  sound_.Silence();
  LetterX[i] = x;
  LetterY[i] = y;
}

}  // namespace title
