// The pseudo-terminal harness itself: what the program tests rely on and
// could not tell apart from a fault of the program.
#include "pc/test/pty_vterm.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace pc {
namespace {

// Runs small children on a pseudo-terminal and checks what the harness reports of them: exit
// status, screen text, the alternate screen and the raw output. The children are a forked function
// or a shell started with a chosen directory and environment. The last test feeds escape sequences
// straight to a screen with no child, so emulation is checked apart from process handling.
constexpr int kTimeoutMs = 10000;

// In the child: asks for the device attributes as the terminal back end
// does and ends with 0 when an answer came.
int AskAttributes() {
  termios raw{};
  tcgetattr(STDIN_FILENO, &raw);
  // Without raw mode the line discipline would hold the reply back until a newline, which it
  // doesn't contain.
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  if (write(STDOUT_FILENO, "\x1b[c", 3) != 3) return 2;
  std::string reply;
  struct pollfd p{STDIN_FILENO, POLLIN, 0};
  // The reply's length isn't fixed, so bytes are taken one at a time up to its final letter c.
  while (reply.empty() || reply.back() != 'c') {
    if (poll(&p, 1, kTimeoutMs) <= 0) return 1;
    char c;
    if (read(STDIN_FILENO, &c, 1) != 1) return 1;
    reply += c;
  }
  return reply.rfind("\x1b[?", 0) == 0 ? 0 : 3;
}

TEST(PtyTerminal, AnswersTheDeviceAttributesQueryLikeATerminal) {
  PtyTerminal term;
  ASSERT_TRUE(term.Fork(AskAttributes));
  // The extra second lets the child's own poll time out first, so a silent terminal shows as
  // status 1.
  EXPECT_EQ(term.WaitExit(kTimeoutMs + 1000), ExitCode(0));
}

TEST(PtyTerminal, StartsWithArgvDirectoryAndEnvironment) {
  char tmpl[] = "/tmp/kv-pty-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  // The shell's pwd may print the resolved path, so symbolic links are removed before comparing.
  const std::string dir = std::filesystem::canonical(tmpl).string();
  setenv("KV_PTY_GONE", "still here", 1);
  PtyTerminal term;
  ASSERT_TRUE(term.Start({"/bin/sh", "-c", "pwd; echo \"$TERM/$KV_PTY_SET/$KV_PTY_GONE/$0\"; exit 3",
                          "zero"},
                         {.dir = dir, .set = {{"KV_PTY_SET", "set"}}, .unset = {"KV_PTY_GONE"}}));
  EXPECT_EQ(term.WaitExit(kTimeoutMs), ExitCode(3));
  EXPECT_EQ(term.Text(1, 1, static_cast<int>(dir.size())), dir);
  // The empty field between the two slashes proves that the variable was unset in the child.
  EXPECT_EQ(term.Text(2, 1, 24), "xterm-256color/set//zero");
  unsetenv("KV_PTY_GONE");
  std::filesystem::remove_all(dir);

  PtyTerminal missing;
  // Start succeeds even though the program can't be run; the failure arrives only as exit status
  // 127.
  ASSERT_TRUE(missing.Start({"/nonexistent/program"}));
  EXPECT_EQ(missing.WaitExit(kTimeoutMs), ExitCode(127));
}

TEST(PtyTerminal, KeepsEveryByteAndFollowsTheAlternateScreen) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(
      {"/bin/sh", "-c", "printf 'Ж\\033[?1049h'; read line; printf '\\033[?1049l'"}));
  // The child blocks in read here, so the alternate screen can be examined before the carriage
  // return releases it.
  ASSERT_TRUE(term.WaitFor([&] { return term.AltScreen(); }, kTimeoutMs));
  EXPECT_EQ(term.Text(1, 1, 1), " ");
  term.Send("\r");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), ExitCode(0));
  EXPECT_FALSE(term.AltScreen());
  EXPECT_EQ(term.Text(1, 1, 1), "Ж");
  const std::string& out = term.Output();
  EXPECT_EQ(out.find("Ж\x1b[?1049h"), 0u);
  EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
}

TEST(VtermScreen, CellsCarryGlyphsColoursAndAttributes) {
  VtermScreen screen(25, 80);
  screen.Write("\x1b[1;5;31m\xd0\x96\x1b[0m\x1b[7;48;2;1;2;3m \x1b[0m\x1b[38;5;200mx");
  const ScreenCell zhe = screen.Cell(1, 1);
  EXPECT_EQ(zhe.glyph, U'Ж');
  EXPECT_EQ(zhe.fore, 1);
  EXPECT_EQ(zhe.back, kDefaultColour);
  EXPECT_TRUE(zhe.bold && zhe.blink && !zhe.reverse);
  const ScreenCell blank = screen.Cell(1, 2);
  // The components 1, 2 and 3 pack into 0x010203, red highest.
  EXPECT_EQ(blank.back, kDirectColour | 0x010203);
  EXPECT_TRUE(blank.reverse && !blank.bold);
  EXPECT_EQ(screen.Cell(1, 3).fore, 200);
  // Three written cells plus 77 blanks fill the 80 columns.
  EXPECT_EQ(screen.Row(1), "Ж x" + std::string(77, ' '));
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorCol(), 4);
  EXPECT_FALSE(screen.AltScreen());
  screen.Write("\x1b[?1049h\x1b[?25l");
  EXPECT_TRUE(screen.AltScreen());
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.Glyph(1, 1), U' ');
  screen.Write("\x1b[?1049l");
  EXPECT_EQ(screen.Glyph(1, 1), U'Ж');
}

}  // namespace
}  // namespace pc
