// GrowBigLetters, ScrollTitleUp and PlayFallingTones: the big letters grow
// out of the landed ones, rise, and the falling tones.
#include "pc/cp866.h"
#include "title/art.h"
#include "title/title_show.h"

namespace title {

namespace {

using pc::literals::operator""_cp;

// Three growth patterns, each three rows of six characters.
const std::string_view kGrowth[3][3] = {
    {"  ..  "_cp, " .... "_cp, "  ..  "_cp},
    {" oooo "_cp, "oooooo"_cp, " oooo "_cp},
    {" ░░░░ "_cp, "░░░░░░"_cp, " ░░░░ "_cp},
};

}  // namespace

void TitleShow::GrowBigLetters() {
  screen_.SetForeground(12);
  for (int k = 1; k <= kTitleLetters; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const int s = SliceCol[i];
    for (const auto& pattern : kGrowth) {
      for (int row = 0; row < 3; ++row)
        WriteAt(s, 22 + row, pattern[row]);
      sound_.ToneFor(200, 15);
      sound_.ToneFor(800, 15);
    }
    for (int row = 0; row < kGlyphRowCount; ++row)
      WriteAt(s, 21 + row,
              GlyphRows[static_cast<std::size_t>(row)].substr(i * kSliceWidth, kSliceWidth));
  }
  sound_.Silence();
}

void TitleShow::ScrollLowerUp() {
  sound_.Wait(80);
  screen_.ScrollUp({1, 11, 80, 25}, 0x1F);
}

void TitleShow::ScrollTitleUp() {
  for (int n = 0; n < 10; ++n) ScrollLowerUp();
}

void TitleShow::PlayFallingTones() {
  for (int w = 22; w >= 2; --w) sound_.ToneFor(38 * w, 40 - w);
  sound_.Silence();
}

}  // namespace title
