// DrawCredits: the credits drawn from both ends towards the middle.
#include <string_view>

#include "pc/cp866.h"
#include "title/art.h"
#include "title/title_show.h"

namespace title {

namespace {

using pc::literals::operator""_cp;

const std::string_view kRule = "─"_cp;
// The characters the left-hand half draws bright white.
const std::string_view kDrawing = "─█▄▌▐▀"_cp;

}  // namespace

void TitleShow::DrawCredits() {
  auto colour = [](int line) { return line == 1 ? 14 : 9; };
  for (int i = 1; i <= 40; ++i) {
    for (int j = 1; j <= kCreditLines; ++j) {
      std::string_view text = Credits[static_cast<std::size_t>(j - 1)];
      const int right = 81 - i;
      // Position 80 lies beyond the 79-character lines.
      if (right <= kCreditLength) {
        char ch = text[static_cast<std::size_t>(right - 1)];
        screen_.SetForeground(ch == kRule[0] ? 15 : colour(j));
        PutAt(right, 17 + j, static_cast<uint8_t>(ch));
      }
      char ch = text[static_cast<std::size_t>(i - 1)];
      screen_.SetForeground(kDrawing.find(ch) != std::string_view::npos ? 15 : colour(j));
      PutAt(i, 17 + j, static_cast<uint8_t>(ch));
    }
    sound_.Wait(90);
  }
}

}  // namespace title
