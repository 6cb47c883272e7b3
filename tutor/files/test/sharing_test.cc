// Two workstations in one process (two objects on the same files: the
// locks are per open), holds, waits, and the halts.
#include "tutor/files/test/fixture.h"

namespace files::test {
namespace {

class Sharing : public DirTest {
 protected:
  void SetUp() override {
    DirTest::SetUp();
    CREATE(a);
    for (int i = 1; i <= 5; ++i) a.Add(i, i, "r" + std::to_string(i));
    CLOSE(a);
    SHARE(a);
    ASSERT_EQ(ERRORCODE(), 0);
    SHARE(b);
    ASSERT_EQ(ERRORCODE(), 0);
  }
  uint64_t Now() { return machine_.clock.now_ms; }
  Small a, b;
};

TEST_F(Sharing, ChangesOfOneAreSeenByTheOther) {
  b.ClearRecord();
  b.N = 3;
  GET(b, b.TN);  // b's nodes are now in memory
  ASSERT_EQ(POINTER(b), 3u);
  a.Add(6, 6, "new");
  GET(a, 3);
  a.N = 33;
  PUT(a);
  b.ClearRecord();
  b.N = 33;
  GET(b, b.TN);
  EXPECT_EQ(POINTER(b), 3u);
  b.N = 6;
  GET(b, b.TN);
  EXPECT_EQ(POINTER(b), 6u);
  EXPECT_EQ(RECORDS(b), 6u);
  GET(b, 6);
  DELETE(b);
  b.ClearRecord();
  a.ClearRecord();
  a.N = 6;
  GET(a, a.TN);
  EXPECT_EQ(ERRORCODE(), kNotFound);
  EXPECT_TRUE(CheckFiles(a).empty());
}

TEST_F(Sharing, HoldWithoutWaitingPostsAtOnce) {
  HOLD(a, 0.1);
  GET(a, 2);
  ASSERT_EQ(ERRORCODE(), 0);
  uint64_t t0 = Now();
  HOLD(b, 0.1);
  GET(b, 2);
  EXPECT_EQ(ERRORCODE(), kHeld);
  EXPECT_EQ(POINTER(b), 0u);
  EXPECT_EQ(Now(), t0);
  // Without HOLD a held record is read at once.
  GET(b, 2);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(b.N.get(), 2);
  // PUT and DELETE refuse it and write nothing.
  std::vector<uint8_t> before = ReadBytes("DAT\\T.DAT");
  b.S = "changed";
  PUT(b);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  DELETE(b);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  RELEASE(b);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  EXPECT_EQ(ReadBytes("DAT\\T.DAT"), before);
  // Reading another record ends a's hold.
  GET(a, 3);
  HOLD(b, 0.1);
  GET(b, 2);
  EXPECT_EQ(ERRORCODE(), 0);
  PUT(b);  // b's own hold: the write goes through and ends it
  EXPECT_EQ(ERRORCODE(), 0);
  HOLD(a, 0.1);
  GET(a, 2);
  EXPECT_EQ(ERRORCODE(), 0);
  RELEASE(a);
  EXPECT_EQ(ERRORCODE(), 0);
  HOLD(b, 0.1);
  GET(b, 2);
  EXPECT_EQ(ERRORCODE(), 0);
  CLOSE(b);  // ends the hold
  HOLD(a, 0.1);
  GET(a, 2);
  EXPECT_EQ(ERRORCODE(), 0);
}

TEST_F(Sharing, WaitWithALimitThenTakeOverUnderLockwait) {
  HOLD(a, 0.1);
  GET(a, 4);
  uint64_t t0 = Now();
  HOLD(b, 3);
  GET(b, 4);
  EXPECT_EQ(ERRORCODE(), kHeld);
  EXPECT_GE(Now() - t0, 3000u);
  EXPECT_LT(Now() - t0, 3200u);
  LOCKWAIT(120);
  t0 = Now();
  HOLD(b);
  a.ClearRecord();
  a.N = 4;
  b.ClearRecord();
  b.N = 4;
  GET(b, b.TN);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(POINTER(b), 4u);
  EXPECT_GE(Now() - t0, 120000u);
  EXPECT_LT(Now() - t0, 121000u);
  // b holds it now: a third workstation's PUT is refused.
  Small c;
  SHARE(c);
  GET(c, 4);
  PUT(c);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  LOCKWAIT();
}

TEST_F(Sharing, CtrlBreakDuringAWaitCallsTheHook) {
  HOLD(a, 0.1);
  GET(a, 1);
  int calls = 0;
  SetBreakHandler([&] {
    ++calls;
    throw std::runtime_error("stopped");
  });
  machine_.keyboard.breaks = 1;
  HOLD(b);
  EXPECT_THROW(GET(b, 1), std::runtime_error);
  EXPECT_EQ(calls, 1);
  // The header lock was given up for the wait: a works on.
  a.Add(9, 9);
  EXPECT_EQ(ERRORCODE(), 0);
}

TEST_F(Sharing, EmptyWhileAnotherHasTheFileOpen) {
  SET(b.TN);
  NEXT(b);
  ASSERT_EQ(ERRORCODE(), 0);
  EMPTY(a);
  EXPECT_EQ(ERRORCODE(), 0);
  NEXT(b);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  EXPECT_EQ(RECORDS(b), 0u);
  b.Add(1, 1);
  EXPECT_EQ(POINTER(b), 1u);
  EXPECT_TRUE(CheckFiles(a).empty());
}

TEST_F(Sharing, DenyWriteOpenAgainstSharedOpens) {
  CLOSE(a);
  CLOSE(b);
  OPEN(a);
  ASSERT_EQ(ERRORCODE(), 0);
  SHARE(b);
  EXPECT_EQ(ERRORCODE(), kReadOnly);
  EXPECT_TRUE(b.is_open());
  GET(b, 1);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_THROW(ADD(b), Halt);  // a write on a read-only open halts with 5
  CLOSE(a);
  CLOSE(b);
  SHARE(b);
  ASSERT_EQ(ERRORCODE(), 0);
  // Denying writes to a file another open writes is refused even for
  // reading: DOS gives access denied.
  OPEN(a);
  EXPECT_EQ(ERRORCODE(), 5);
  EXPECT_FALSE(a.is_open());
  // BUILD wants the file to itself.
  try {
    BUILD(b);
    FAIL();
  } catch (const Halt& h) {
    EXPECT_EQ(h.code, kExclusiveRequired);
  }
}

// A hold limit counts whole seconds: the 0.1 the program passes is no wait.
TEST_F(Sharing, HoldLimitInWholeSeconds) {
  struct Case {
    double seconds;
    uint64_t at_least_ms, below_ms;
  } cases[] = {{0.1, 0, 1}, {0.9, 0, 1}, {1, 1000, 1100}, {2.9, 2000, 2100}};
  HOLD(a, 0.1);
  GET(a, 2);
  ASSERT_EQ(ERRORCODE(), 0);
  for (const Case& c : cases) {
    uint64_t t0 = Now();
    HOLD(b, c.seconds);
    GET(b, 2);
    EXPECT_EQ(ERRORCODE(), kHeld) << c.seconds;
    EXPECT_GE(Now() - t0, c.at_least_ms) << c.seconds;
    EXPECT_LT(Now() - t0, c.below_ms) << c.seconds;
  }
}

// How long a waiting read with no limit takes before it breaks another
// workstation's hold: the lock-wait setting, 0 meaning a tenth of a second.
// With the setting off, a read with a limit of 2 seconds posts 43 instead.
TEST_F(Sharing, LockwaitSettingDecidesTheTakeOver) {
  struct Case {
    double seconds;
    bool off;
    uint64_t at_least_ms, below_ms;
  } cases[] = {
      {0, false, 100, 250}, {0.5, false, 500, 650}, {2, false, 2000, 2150}, {-1, true, 2000, 2150},
  };
  for (const Case& c : cases) {
    HOLD(a, 0.1);
    GET(a, 2);
    ASSERT_EQ(ERRORCODE(), 0);
    LOCKWAIT(c.seconds);
    uint64_t t0 = Now();
    if (c.off) HOLD(b, 2);
    else HOLD(b);
    GET(b, 2);
    EXPECT_EQ(ERRORCODE(), c.off ? kHeld : 0) << c.seconds;
    EXPECT_GE(Now() - t0, c.at_least_ms) << c.seconds;
    EXPECT_LT(Now() - t0, c.below_ms) << c.seconds;
    LOCKWAIT();
    GET(a, 1);  // ends a's hold when it still has it
    GET(b, 1);
  }
}

TEST_F(Sharing, LockedHeaderWaitsUntilTheLockwaitTime) {
  CLOSE(a);
  CLOSE(b);
  uint16_t attr = static_cast<uint16_t>(Header32("DAT\\T.DAT", kOffAttributes) & 0xFFFF);
  Patch("DAT\\T.DAT", kOffAttributes, {static_cast<uint8_t>(attr | kAttrLocked), static_cast<uint8_t>(attr >> 8)});
  SHARE(a);
  ASSERT_EQ(ERRORCODE(), 0);
  LOCKWAIT(5);
  uint64_t t0 = Now();
  GET(a, 1);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_GE(Now() - t0, 5000u);
  EXPECT_EQ(Header32("DAT\\T.DAT", kOffAttributes) & kAttrLocked, 0u);
}

class Halts : public DirTest {
 protected:
  void SetUp() override {
    DirTest::SetUp();
    CREATE(f);
    for (int i = 1; i <= 3; ++i) f.Add(i, i);
  }
  Small f;
};

TEST_F(Halts, FailedWriteNamesTheFileAndTheDosError) {
  pc::InjectDosFault(1, pc::DosFault::kEio);
  try {
    f.Add(4, 4);
    FAIL() << "no halt";
  } catch (const Halt& h) {
    ASSERT_EQ(h.lines.size(), 4u);
    EXPECT_EQ(h.lines[0], "05.03.1996  10:00:00");
    EXPECT_EQ(h.lines[1], dir_ + "/DAT/T.DAT :29");
    EXPECT_EQ(h.lines[2], "ERROR CODE:29 RETURN LOCATION WOULD BE OVERLAID");
    EXPECT_EQ(h.lines[3], "DOS ERROR :29 WRITE FAULT");
  }
  std::vector<uint8_t> dump = ReadBytes("KVDUMP.TXT");
  std::string text(dump.begin(), dump.end());
  EXPECT_NE(text.find("DOS ERROR :29 WRITE FAULT\r\n"), std::string::npos);
  EXPECT_NE(text.find(dir_ + "/DAT/T.DAT"), std::string::npos);
}

TEST_F(Halts, DamagedKeyNodesHaltWith38) {
  CLOSE(f);
  struct Case { int off; std::vector<uint8_t> bytes; } cases[] = {
      {kKhRoot, {9, 0, 0, 0}},                     // root beyond the highest node
      {kBlockSize + kNodeCount, {200}},            // more entries than a node holds
      {kKhLevels, {0, 1}},                         // an absurd depth
  };
  std::vector<uint8_t> good = ReadBytes("DAT\\T.K01");
  for (const Case& c : cases) {
    WriteBytes("DAT\\T.K01", good);
    Patch("DAT\\T.K01", static_cast<std::size_t>(c.off), c.bytes);
    try {
      OPEN(f);
      f.ClearRecord();
      f.N = 2;
      GET(f, f.TN);
      ADD(f);
      FAIL() << "no halt at " << c.off;
    } catch (const Halt& h) {
      EXPECT_EQ(h.code, kInvalidKeyFile) << c.off;
      EXPECT_EQ(h.lines[1], dir_ + "/DAT/T.K01");
    }
    if (f.is_open()) CLOSE(f);
  }
}

TEST_F(Halts, NextLinkCycleIsCaught) {
  for (int i = 4; i <= 300; ++i) f.Add(i, 0);
  CLOSE(f);
  // Leaf 2's next link pointing back at leaf 1.
  Patch("DAT\\T.K01", 2 * kBlockSize + kNodeNext, {1, 0, 0, 0});
  OPEN(f);
  SET(f.TN);
  EXPECT_THROW(
      {
        for (int i = 0; i < 1000; ++i) NEXT(f);
      },
      Halt);
  EXPECT_FALSE(CheckFiles(f).empty());
}

}  // namespace
}  // namespace files::test
