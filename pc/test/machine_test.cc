// When the machine presents the display and runs the about-to-block hook.
#include "pc/machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "pc/dos_file.h"
#include "pc/headless.h"
#include "pc/shell.h"

namespace pc {
namespace {

class Presenting : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAboutToBlockHook([this] {
      ++hooks;
      presents_at_hook = h.display.presents;
    });
  }
  void TearDown() override { SetAboutToBlockHook({}); }
  Headless h;
  int hooks = 0;
  int presents_at_hook = -1;
};

// Every wait that can block presents first and then runs the hook.
TEST_F(Presenting, EveryBlockingWaitPresentsAndThenRunsTheHook) {
  struct Case {
    const char* what;
    void (*wait)(Headless&);
  };
  const Case cases[] = {
      {"Delay", [](Headless&) { Delay(5); }},
      {"a key wait", [](Headless& m) { m.keyboard.Push('a'); m.keyboard.Read(); }},
      {"a timed key wait", [](Headless& m) { m.keyboard.Await(10); }},
      {"a child program", [](Headless&) { RunCommand("true", {"/bin/sh", "", ""}); }},
  };
  for (const Case& c : cases) {
    hooks = 0;
    const int before = h.display.presents;
    c.wait(h);
    EXPECT_EQ(hooks, 1) << c.what;
    EXPECT_EQ(presents_at_hook, before + 1) << c.what;
  }
}

// A lock that another open holds: the hook runs before the wait blocks (here
// the hook itself lets the lock go, so the wait ends); a free lock blocks on
// nothing and runs no hook.
TEST_F(Presenting, ALockHeldElsewhereRunsTheHookBeforeTheWait) {
  char name[] = "/tmp/kv-machine-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  DosFile mine, other;
  ASSERT_EQ(mine.Open(name, DosAccess::kReadWrite, DosShare::kDenyNone), 0);
  ASSERT_EQ(other.Open(name, DosAccess::kReadWrite, DosShare::kDenyNone), 0);
  EXPECT_EQ(mine.WaitLock(0, 1), 0);
  EXPECT_EQ(hooks, 0);
  EXPECT_EQ(mine.Unlock(0, 1), 0);
  ASSERT_EQ(other.TryLock(0, 1), 0);
  SetAboutToBlockHook([&] {
    ++hooks;
    other.Unlock(0, 1);
  });
  EXPECT_EQ(mine.WaitLock(0, 1), 0);
  EXPECT_EQ(hooks, 1);
  unlink(name);
}

// While the program works without waiting, the display is still presented
// every kPresentEveryMs: per 256 cells written, and per file read or write.
TEST_F(Presenting, WorkWithoutWaitsIsPresentedEveryTwentyMilliseconds) {
  Present();
  const int start = h.display.presents;
  h.clock.now_ms += kPresentEveryMs - 1;
  for (int i = 0; i < 1000; ++i) NoteVideoWrite();
  EXPECT_EQ(h.display.presents, start);
  h.clock.now_ms += 1;
  for (int i = 0; i < 256; ++i) NoteVideoWrite();
  EXPECT_EQ(h.display.presents, start + 1);
  for (int i = 0; i < 1000; ++i) NoteVideoWrite();
  EXPECT_EQ(h.display.presents, start + 1);

  char name[] = "/tmp/kv-machine-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  DosFile f;
  ASSERT_EQ(f.Open(name, DosAccess::kReadWrite, DosShare::kDenyNone), 0);
  const int opened = h.display.presents;
  EXPECT_EQ(opened, start + 2);  // an open presents at once
  EXPECT_EQ(f.WriteAt(0, "x", 1), 0);
  EXPECT_EQ(h.display.presents, opened);
  h.clock.now_ms += kPresentEveryMs;
  EXPECT_EQ(f.WriteAt(0, "y", 1), 0);
  EXPECT_EQ(h.display.presents, opened + 1);
  EXPECT_EQ(hooks, 0);  // none of this blocks
  unlink(name);
}

}  // namespace
}  // namespace pc
