// ClearScreen, DrawBanner and DrawAlphabetGrid: the screen, the banner and
// the alphabet grid.
#include "title/art.h"
#include "title/title_show.h"

namespace title {

void TitleShow::ClearScreen() {
  screen_.SetColors(10, 1);
  screen_.Clear();
  screen_.Write("\n\n");
}

void TitleShow::ScrollBannerDown() {
  sound_.Wait(300);
  screen_.ScrollDown({7, 3, 71, 9}, 0x1F);
  screen_.GotoXY(1, 3);
}

// Each line goes in on row 3 and the banner moves down under it, so the
// bottom line goes first and ends on row 9.
void TitleShow::DrawBanner() {
  for (int i = kBannerLines - 1; i >= 0; --i) {
    screen_.Write(BannerArt[static_cast<std::size_t>(i)]);
    if (i > 0) ScrollBannerDown();
  }
}

void TitleShow::DrawAlphabetGrid() {
  screen_.SetForeground(12);
  for (int r = 1; r <= kGridRows; ++r)
    for (int c = 1; c <= kGridCols; ++c) {
      int n = kGridCols * (r - 1) + c;
      Cell cell = GridCell(n);
      PutAt(cell.col, cell.row, static_cast<uint8_t>(Alphabet[static_cast<std::size_t>(n - 1)]));
      sound_.ToneFor(r * c * 200, 29);
      sound_.Silence();
    }
}

}  // namespace title
