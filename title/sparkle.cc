// SparkleUntilKey and DrainKeys: sparkle stars over the finished picture until a key is
// waiting, then the keys are drained so none reaches the program after.
#include "pc/machine.h"
#include "title/title_show.h"

namespace title {

Cell TitleShow::DrawStar() {
  Cell anchor{random.Next(68) + 6, random.Next(19) + 3};
  for (int n = 0; n < kStarCells; ++n) {
    int col = anchor.col + StarDX[static_cast<std::size_t>(n)];
    int row = anchor.row + StarDY[static_cast<std::size_t>(n)];
    // Anchors keep every cell below column 81 and row 26; only column 0
    // and row 0 fall off the screen.
    if (col >= 1 && row >= 1) screen_.SetAttrAt(col, row, 0x7F);
    sound_.Wait(10);
  }
  return anchor;
}

void TitleShow::SparkleUntilKey() {
  screen_.Save(&saved_screen_);
  while (!keys_.Waiting()) {
    DrawStar();
    sound_.Wait(30);
    screen_.Restore(saved_screen_);
  }
}

void TitleShow::DrainKeys() {
  while (keys_.Waiting()) keys_.Read();
  screen_.SetColors(7, 0);
  pc::M().display->Present();  // the picture the sparkle put back
}

}  // namespace title
