// The real xqprun in a pseudo-terminal: it plays through, waits for a key,
// ends with 0 and leaves its last picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/test/pty_vterm.h"
#include "pc/video.h"

namespace title {
namespace {

using pc::PtyTerminal;

const std::string kProgram = XQPRUN_PATH;

bool Contains(const std::string& row, const std::string& text) {
  return row.find(text) != std::string::npos;
}

// KV_TITLE_FAST plays the animation without its waits; the sparkle waits
// for the key. Without COLORTERM the colours are the 16 of the palette.
pc::StartOptions QuickRun(std::vector<std::string> unset = {}) {
  unset.push_back("COLORTERM");
  return {.set = {{"KV_SOUND", "off"}, {"KV_TITLE_FAST", "1"}}, .unset = unset};
}

// A star cell: attribute 7Fh, bright white on grey.
bool IsStar(const PtyTerminal& term, int row, int col) {
  return term.Fore(row, col) == 15 && term.Back(row, col) == 7;
}

TEST(XqprunTest, PlaysThroughWaitsForAKeyAndLeavesTheLastPicture) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start({kProgram}, QuickRun({pc::kVideoFdEnv})));
  // The finished picture: banner, big title and credits (the output of
  // one frame may come in several pieces).
  auto finished = [&] {
    return Contains(term.Row(3), "▄▀▀▀▀▄ █▀▀▀▀▀") && Contains(term.Row(12), "█▀▀▀▄") &&
           Contains(term.Row(18), "Вересковь") && Contains(term.Row(21), "Телефон") &&
           Contains(term.Row(23), "▀");
  };
  ASSERT_TRUE(term.WaitFor(finished, 20000)) << term.Row(18);
  // Still running: the sparkle draws its stars over the picture until a
  // key.
  auto a_star = [&] {
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col)
        if (IsStar(term, row, col)) return true;
    return false;
  };
  ASSERT_TRUE(term.WaitFor(a_star, 20000));
  EXPECT_TRUE(term.Running());
  term.Send("q");
  EXPECT_EQ(term.WaitExit(5000), pc::ExitCode(0));
  EXPECT_FALSE(term.AltScreen());
  EXPECT_TRUE(finished());
}

TEST(XqprunTest, DrawsIntoTheVideoMemoryItInherits) {
  pc::Video& video = pc::Video::Get();  // puts KV_VIDEO_FD into the environment
  video.Reset();
  PtyTerminal term;
  ASSERT_TRUE(term.Start({kProgram}, QuickRun()));
  ASSERT_TRUE(term.WaitFor([&] { return Contains(term.Row(23), "▀"); }, 20000));
  term.Send("\x1b[A");  // an extended key: both its codes are drained
  ASSERT_EQ(term.WaitExit(5000), pc::ExitCode(0));
  std::string row18;
  for (int col = 0; col < pc::kScreenCols; ++col) row18 += static_cast<char>(video.Char(17, col));
  EXPECT_EQ(pc::FromCp866(row18.substr(37, 9)), "Вересковь");
  EXPECT_EQ(video.Attr(17, 37), 0x1E);
  EXPECT_EQ(video.Attr(17, 15), 0x1F);
  for (int row = 0; row < pc::kScreenRows; ++row)
    for (int col = 0; col < pc::kScreenCols; ++col)
      ASSERT_NE(video.Attr(row, col), 0x7F) << "a star left at " << col + 1 << "," << row + 1;
  EXPECT_EQ(video.State().cursor_col + 1, 41);
  EXPECT_EQ(video.State().cursor_row + 1, 23);
}

}  // namespace
}  // namespace title
