// StartTerminal in a pseudo-terminal: the keyboard protocol chosen by the
// terminal's answers, keys read through it, and the terminal given back on
// a normal end and on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/terminal.h"
#include "pc/video.h"

namespace pc {
namespace {

// The child: starts the terminal, shows a letter, reports every key on
// `report` until 'q', then stops.
[[noreturn]] void Child(int report, bool leave_picture) {
  setenv("TERM", "xterm-256color", 1);
  unsetenv("COLORTERM");
  unsetenv("ESCDELAY");
  setenv("KV_SOUND", "off", 1);
  if (!StartTerminal({leave_picture})) _exit(2);
  Video::Get().SetChar(0, 0, 0x86);  // Ж
  for (;;) {
    int k = M().keyboard->Read();
    std::string line = std::to_string(k) + "\n";
    if (write(report, line.data(), line.size()) < 0) _exit(3);
    if (k == 'q') break;
  }
  StopTerminal();
  _exit(0);
}

class Session {
 public:
  explicit Session(bool leave_picture = false) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    struct winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      close(fds[0]);
      Child(fds[1], leave_picture);
    }
    close(fds[1]);
    report_ = fds[0];
  }
  ~Session() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(report_);
  }

  // Reads the child's output until it contains `what` (after `from`).
  bool WaitFor(const std::string& what, std::size_t from = 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output.find(what, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!ReadSome(100)) {
        if (exited_) return output.find(what, from) != std::string::npos;
      }
    }
    return true;
  }
  bool ReadSome(int ms) {
    struct pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[8192];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) {
      exited_ = true;
      return false;
    }
    output.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  void Resize(int rows, int cols) {
    struct winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);  // the child gets SIGWINCH
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string Reports(int lines) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::count(got.begin(), got.end(), '\n') < lines &&
           std::chrono::steady_clock::now() < deadline) {
      struct pollfd p{report_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      ssize_t n = read(report_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  int Wait() {
    int status = 0;
    // Keep draining the terminal so the child never blocks on output; once
    // the terminal is closed only the exit is left to wait for.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, &status, exited_ ? 0 : WNOHANG) == pid_) {
        reaped_ = true;
        while (ReadSome(50)) {
        }
        return status;
      }
      ReadSome(100);
    }
    return -1;
  }

  std::string output;
  pid_t pid_ = -1;

 private:
  int master_ = -1, report_ = -1;
  bool exited_ = false, reaped_ = false;
};

TEST(TerminalSession, TheKittyProtocolWhenTheTerminalAnswersItsProbe) {
  Session s;
  ASSERT_TRUE(s.WaitFor("\x1b[c"));
  s.Send("\x1b[?0u\x1b[?62;22c");
  ASSERT_TRUE(s.WaitFor("\x1b[>1u"));
  const std::size_t pushed = s.output.find("\x1b[>1u");
  ASSERT_TRUE(s.WaitFor("\xd0\x96", pushed));  // Ж drawn
  s.Send("\x1b[13;5u\x1b[27;5u\x1c\nq");
  EXPECT_EQ(s.Reports(5), "280\n279\n279\n280\n113\n");
  int status = s.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(s.output.find("\x1b[<u", pushed), std::string::npos);
  EXPECT_NE(s.output.find("\x1b[?1049l", pushed), std::string::npos);
}

TEST(TerminalSession, ModifyOtherKeysWithoutAnAnswerAndUndoneOnSigterm) {
  Session s;
  ASSERT_TRUE(s.WaitFor("\x1b[c"));
  s.Send("\x1b[?62c");  // no keyboard protocol reply
  ASSERT_TRUE(s.WaitFor("\x1b[>4;2m"));
  const std::size_t on = s.output.find("\x1b[>4;2m");
  ASSERT_TRUE(s.WaitFor("\xd0\x96", on));
  s.Send("\x1b[27;5;13~\x1b[27;5;27~x");
  EXPECT_EQ(s.Reports(3), "280\n279\n120\n");
  kill(s.pid_, SIGTERM);
  int status = s.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_NE(s.output.find("\x1b[>4;0m", on), std::string::npos);
  EXPECT_NE(s.output.find("\x1b[?1049l", on), std::string::npos);
}

// Starts a session on modifyOtherKeys and waits for the first picture;
// returns where the picture began.
std::size_t StartPlain(Session& s) {
  EXPECT_TRUE(s.WaitFor("\x1b[c"));
  s.Send("\x1b[?62c");
  EXPECT_TRUE(s.WaitFor("\x1b[>4;2m"));
  std::size_t on = s.output.find("\x1b[>4;2m");
  EXPECT_TRUE(s.WaitFor("\xd0\x96", on));
  return on;
}

TEST(TerminalSession, AResizeDuringAKeyWaitShowsTheRequestAndThenThePicture) {
  Session s;
  StartPlain(s);
  std::size_t mark = s.output.size();
  s.Resize(20, 70);
  ASSERT_TRUE(s.WaitFor("\xd0\xa3\xd0\xb2\xd0\xb5\xd0\xbb\xd0\xb8\xd1\x87\xd1\x8c\xd1\x82\xd0\xb5", mark));  // Увеличьте
  mark = s.output.size();
  s.Resize(25, 80);
  EXPECT_TRUE(s.WaitFor("\xd0\x96", mark));
  s.Send("q");
  EXPECT_EQ(s.Reports(1), "113\n");
}

TEST(TerminalSession, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  Session s;
  StartPlain(s);
  // SIGTSTP: the protocol is undone. (The test's child is in an orphaned
  // process group, where the kernel does not stop it: it takes the
  // terminal back at once.)
  std::size_t mark = s.output.size();
  kill(s.pid_, SIGTSTP);
  ASSERT_TRUE(s.WaitFor("\x1b[>4;0m", mark));
  const std::size_t off = s.output.find("\x1b[>4;0m", mark);
  ASSERT_TRUE(s.WaitFor("\x1b[>4;2m", off));
  EXPECT_TRUE(s.WaitFor("\xd0\x96", s.output.find("\x1b[>4;2m", off)));
  // SIGSTOP and SIGCONT: a full repaint after the stop.
  kill(s.pid_, SIGSTOP);
  int status = 0;
  ASSERT_EQ(waitpid(s.pid_, &status, WUNTRACED), s.pid_);
  ASSERT_TRUE(WIFSTOPPED(status));
  mark = s.output.size();
  kill(s.pid_, SIGCONT);
  EXPECT_TRUE(s.WaitFor("\xd0\x96", mark));
  s.Send("q");
  EXPECT_EQ(s.Reports(1), "113\n");
}

TEST(TerminalSession, TheLastPictureStaysWhenAsked) {
  Session s(/*leave_picture=*/true);
  ASSERT_TRUE(s.WaitFor("\x1b[c"));
  s.Send("\x1b[?62c");
  ASSERT_TRUE(s.WaitFor("\xd0\x96"));
  s.Send("q");
  EXPECT_EQ(s.Reports(1), "113\n");
  int status = s.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  // After the alternate screen is left, the picture is drawn again on the
  // normal screen.
  std::size_t left = s.output.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  std::size_t picture = s.output.find("\x1b[H\x1b[2J", left);
  ASSERT_NE(picture, std::string::npos);
  EXPECT_NE(s.output.find("\xd0\x96", picture), std::string::npos);
}

}  // namespace
}  // namespace pc
