// StartTerminal in a pseudo-terminal: the keyboard protocol chosen by the
// terminal's answers, keys read through it, and the terminal given back on
// a normal end and on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/terminal.h"
#include "pc/test/pty_vterm.h"
#include "pc/video.h"

namespace pc {
namespace {

// The child: starts the terminal, shows a letter, reports every key on
// `report` until 'q', then stops.
int Child(int report, bool leave_picture) {
  unsetenv("COLORTERM");
  unsetenv("ESCDELAY");
  setenv("KV_SOUND", "off", 1);
  if (!StartTerminal({leave_picture})) return 2;
  Video::Get().SetChar(0, 0, 0x86);  // Ж
  for (;;) {
    int k = M().keyboard->Read();
    std::string line = std::to_string(k) + "\n";
    if (write(report, line.data(), line.size()) < 0) return 3;
    if (k == 'q') break;
  }
  StopTerminal();
  return 0;
}

constexpr int kTimeoutMs = 10000;

// Who answers the terminal probe: the emulator, or the test as the
// terminal it stands for would.
enum class Answers { kByTheTerminal, kByHand };

// The child on a pseudo-terminal and the pipe of its key reports.
class Session {
 public:
  explicit Session(Answers answers = Answers::kByTheTerminal, bool leave_picture = false)
      : term({.answer_queries = answers == Answers::kByTheTerminal}) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    report_ = fds[0];
    EXPECT_TRUE(term.Fork([&] {
      close(fds[0]);
      return Child(fds[1], leave_picture);
    }));
    close(fds[1]);
    fcntl(report_, F_SETFL, O_NONBLOCK);
  }
  ~Session() { close(report_); }

  // Waits until the child's output contains `what` (after `from`).
  bool WaitFor(const std::string& what, std::size_t from = 0) {
    return term.WaitForOutput(what, from, kTimeoutMs);
  }
  const std::string& output() const { return term.Output(); }

  // The first `lines` key reports (fewer if the child ends or the time is
  // over); the terminal is read meanwhile.
  std::string Reports(int lines) {
    term.WaitFor(
        [&] {
          char buf[256];
          ssize_t n;
          while ((n = read(report_, buf, sizeof buf)) > 0)
            reports_.append(buf, static_cast<std::size_t>(n));
          return std::count(reports_.begin(), reports_.end(), '\n') >= lines;
        },
        kTimeoutMs, report_);
    std::string got = reports_;
    reports_.clear();
    return got;
  }

  PtyTerminal term;

 private:
  int report_ = -1;
  std::string reports_;
};

TEST(TerminalSession, TheKittyProtocolWhenTheTerminalAnswersItsProbe) {
  Session s(Answers::kByHand);
  ASSERT_TRUE(s.WaitFor("\x1b[c"));
  s.term.Send("\x1b[?0u\x1b[?62;22c");
  ASSERT_TRUE(s.WaitFor("\x1b[>1u"));
  const std::size_t pushed = s.output().find("\x1b[>1u");
  ASSERT_TRUE(s.WaitFor("\xd0\x96", pushed));  // Ж drawn
  s.term.Send("\x1b[13;5u\x1b[27;5u\x1c\nq");
  EXPECT_EQ(s.Reports(5), "280\n279\n279\n280\n113\n");
  EXPECT_EQ(s.term.WaitExit(kTimeoutMs), ExitCode(0));
  EXPECT_NE(s.output().find("\x1b[<u", pushed), std::string::npos);
  EXPECT_NE(s.output().find("\x1b[?1049l", pushed), std::string::npos);
}

TEST(TerminalSession, ModifyOtherKeysWithoutAnAnswerAndUndoneOnSigterm) {
  Session s(Answers::kByHand);
  ASSERT_TRUE(s.WaitFor("\x1b[c"));
  s.term.Send("\x1b[?62c");  // no keyboard protocol reply
  ASSERT_TRUE(s.WaitFor("\x1b[>4;2m"));
  const std::size_t on = s.output().find("\x1b[>4;2m");
  ASSERT_TRUE(s.WaitFor("\xd0\x96", on));
  s.term.Send("\x1b[27;5;13~\x1b[27;5;27~x");
  EXPECT_EQ(s.Reports(3), "280\n279\n120\n");
  s.term.Signal(SIGTERM);
  EXPECT_EQ(s.term.WaitExit(kTimeoutMs), KilledBy(SIGTERM));
  EXPECT_NE(s.output().find("\x1b[>4;0m", on), std::string::npos);
  EXPECT_NE(s.output().find("\x1b[?1049l", on), std::string::npos);
}

// Waits for the probe, modifyOtherKeys (the emulator's answer names no
// keyboard protocol) and the first picture; returns where the picture
// began.
std::size_t StartPlain(Session& s) {
  EXPECT_TRUE(s.WaitFor("\x1b[c"));
  EXPECT_TRUE(s.WaitFor("\x1b[>4;2m"));
  std::size_t on = s.output().find("\x1b[>4;2m");
  EXPECT_TRUE(s.WaitFor("\xd0\x96", on));
  return on;
}

// Keys typed while the request stands are dropped: they would act on a
// screen nobody sees.
TEST(TerminalSession, AResizeDuringAKeyWaitShowsTheRequestAndThenThePicture) {
  Session s;
  StartPlain(s);
  std::size_t mark = s.output().size();
  s.term.Resize(20, 70);
  ASSERT_TRUE(s.WaitFor("Увеличьте", mark));
  EXPECT_EQ(s.term.Text(1, 1, 9), "Увеличьте");
  s.term.Send("ab");
  // A second small size: once its request is drawn, the child has read
  // the keys sent before it.
  mark = s.output().size();
  s.term.Resize(21, 71);
  ASSERT_TRUE(s.WaitFor("Увеличьте", mark));
  s.term.WaitFor([] { return false; }, 100);
  mark = s.output().size();
  s.term.Resize(25, 80);
  EXPECT_TRUE(s.WaitFor("\xd0\x96", mark));
  s.term.Send("q");
  EXPECT_EQ(s.Reports(1), "113\n");
}

// The terminal is taken to use the locale's character set: UTF-8, C and
// POSIX (and a locale that is not installed, which leaves C) draw in UTF-8;
// any other character set is refused with a message that says what is
// needed, before the terminal is touched.
TEST(TerminalSession, TheLocalesCharacterSetDecidesWhetherTheScreenIsDrawn) {
  const std::string locales = "/tmp/kv-locales-" + std::to_string(getpid());
  std::filesystem::create_directories(locales);
  const std::string make = "localedef -i ru_RU -f KOI8-R " + locales + "/ru_RU.KOI8-R";
  ASSERT_EQ(std::system(make.c_str()), 0) << make << " (the locales package: scripts/deps.sh)";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> set;
    bool draws;
  };
  const std::vector<Case> cases = {
      {"LANG=C", {{"LANG", "C"}}, true},
      {"LC_ALL=POSIX", {{"LC_ALL", "POSIX"}, {"LANG", "ru_RU.KOI8-R"}}, true},
      {"C.UTF-8", {{"LANG", "C.UTF-8"}}, true},
      {"a locale that is not installed", {{"LANG", "ru_RU.UTF-8"}}, true},
      {"KOI8-R", {{"LOCPATH", locales}, {"LANG", "ru_RU.KOI8-R"}}, false},
  };
  for (const Case& c : cases) {
    PtyTerminal term;
    ASSERT_TRUE(term.Fork([] { return Child(open("/dev/null", O_WRONLY), false); },
                          {.set = c.set, .unset = {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"}}));
    if (c.draws) {
      EXPECT_TRUE(term.WaitForOutput("\xd0\x96", 0, kTimeoutMs)) << c.what;  // Ж in UTF-8
      term.Send("q");
      EXPECT_EQ(term.WaitExit(kTimeoutMs), ExitCode(0)) << c.what;
    } else {
      EXPECT_EQ(term.WaitExit(kTimeoutMs), ExitCode(2)) << c.what;
      EXPECT_NE(term.Output().find("character set is KOI8-R"), std::string::npos) << term.Output();
      EXPECT_NE(term.Output().find("UTF-8 terminal"), std::string::npos) << term.Output();
      EXPECT_EQ(term.Output().find("\x1b[?1049h"), std::string::npos) << c.what;
    }
  }
  std::filesystem::remove_all(locales);
}

TEST(TerminalSession, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  Session s;
  StartPlain(s);
  // SIGTSTP: the protocol is undone. (The test's child is in an orphaned
  // process group, where the kernel does not stop it: it takes the
  // terminal back at once.)
  std::size_t mark = s.output().size();
  s.term.Signal(SIGTSTP);
  ASSERT_TRUE(s.WaitFor("\x1b[>4;0m", mark));
  const std::size_t off = s.output().find("\x1b[>4;0m", mark);
  ASSERT_TRUE(s.WaitFor("\x1b[>4;2m", off));
  EXPECT_TRUE(s.WaitFor("\xd0\x96", s.output().find("\x1b[>4;2m", off)));
  // SIGSTOP and SIGCONT: a full repaint after the stop.
  s.term.Signal(SIGSTOP);
  ASSERT_TRUE(s.term.WaitStopped(kTimeoutMs));
  mark = s.output().size();
  s.term.Signal(SIGCONT);
  EXPECT_TRUE(s.WaitFor("\xd0\x96", mark));
  s.term.Send("q");
  EXPECT_EQ(s.Reports(1), "113\n");
}

TEST(TerminalSession, TheLastPictureStaysWhenAsked) {
  Session s(Answers::kByTheTerminal, /*leave_picture=*/true);
  ASSERT_TRUE(s.WaitFor("\x1b[c"));
  ASSERT_TRUE(s.WaitFor("\xd0\x96"));
  s.term.Send("q");
  EXPECT_EQ(s.Reports(1), "113\n");
  ASSERT_EQ(s.term.WaitExit(kTimeoutMs), ExitCode(0));
  // After the alternate screen is left, the picture is drawn again on the
  // normal screen.
  std::size_t left = s.output().rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  std::size_t picture = s.output().find("\x1b[H\x1b[2J", left);
  ASSERT_NE(picture, std::string::npos);
  EXPECT_NE(s.output().find("\xd0\x96", picture), std::string::npos);
  EXPECT_FALSE(s.term.AltScreen());
  EXPECT_EQ(s.term.Text(1, 1, 1), "Ж");
}

}  // namespace
}  // namespace pc
