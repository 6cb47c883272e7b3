// SIGTERM, SIGHUP and SIGINT at a key wait end the wait with EndRequested,
// so the program can close its files before it ends; elsewhere, or a
// second time, they end the process at once.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "pc/term_input.h"
#include "pc/term_signals.h"
#include "pc/terminal.h"

namespace pc {
namespace {

struct Child {
  pid_t pid;
  int report;  // what the child wrote
};

// A child whose keyboard reads from a pipe that never delivers a key. It
// writes "waiting" when it is about to wait, then what ended the wait.
Child StartWaiter(bool graceful, bool wait_for_key) {
  int report[2], keys[2];
  EXPECT_EQ(pipe(report), 0);
  EXPECT_EQ(pipe(keys), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    int devnull = open("/dev/null", O_WRONLY);
    InstallTerminalSignals(keys[0], devnull);
    SetGracefulEnd(graceful);
    auto say = [&](const std::string& s) {
      if (write(report[1], s.data(), s.size()) < 0) _exit(3);
    };
    // The keyboard presents before every wait, inside the key wait: the
    // parent hears "waiting" only once a signal can no longer miss it.
    bool said = false;
    TerminalKeyboard::Hooks hooks{[&] {
                                    if (!said) say("waiting\n");
                                    said = true;
                                  },
                                  nullptr};
    TerminalKeyboard keyboard(keys[0], TerminalWakeFd(), 50, {}, hooks);
    try {
      if (wait_for_key) {
        keyboard.Read();
      } else {
        say("waiting\n");
        for (;;) pause();
      }
    } catch (const EndRequested& end) {
      say("ended " + std::to_string(end.signal) + "\n");
      _exit(0);
    }
    _exit(2);
  }
  close(report[1]);
  close(keys[0]);  // the write end stays open in the child only: no key, no end of input
  close(keys[1]);
  return {pid, report[0]};
}

std::string ReadAll(int fd) {
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return out;
}

void AwaitLine(int fd) {
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') {
  }
}

TEST(GracefulEnd, ASignalAtAKeyWaitEndsTheWaitWithEndRequested) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    Child child = StartWaiter(/*graceful=*/true, /*wait_for_key=*/true);
    AwaitLine(child.report);
    kill(child.pid, sig);
    EXPECT_EQ(ReadAll(child.report), "ended " + std::to_string(sig) + "\n") << sig;
    int status = 0;
    waitpid(child.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sig;
  }
}

TEST(GracefulEnd, ElsewhereOrWithoutTheOptionTheSignalEndsTheProcess) {
  struct Case {
    bool graceful, wait_for_key;
  };
  for (Case c : {Case{true, false}, Case{false, true}}) {
    Child child = StartWaiter(c.graceful, c.wait_for_key);
    AwaitLine(child.report);
    kill(child.pid, SIGTERM);
    EXPECT_EQ(ReadAll(child.report), "");
    int status = 0;
    waitpid(child.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << c.graceful << c.wait_for_key;
  }
}

}  // namespace
}  // namespace pc
