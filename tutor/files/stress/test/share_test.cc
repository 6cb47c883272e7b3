// Several workstations, each a process of its own, on one DAT directory:
// keys handed out as "highest + 1" under contention, holds and their
// limits, take-over after the lock-wait time (also of a workstation killed
// while it holds a record), PUT on a held record, EMPTY under others' feet,
// and deny-write opens against shared ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "pc/test/case_print.h"
#include "tutor/files/check.h"
#include "tutor/files/detail/file_state.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"

namespace stress {
namespace {

using files::DataFile;
using files::ERRORCODE;

// Reads the code at the moment of the call, so it has to come before the next statement on a file,
// which may post a code of its own.
std::string Code() { return std::to_string(ERRORCODE()); }

// Only differences between two calls are used; the clock is monotonic, so a change of the time of
// day cannot distort a measured wait.
uint64_t NowMs() { return pc::M().clock->MonotonicMs(); }

// A fresh GRUP with records KG = 1..n, named "G<n>".
void MakeGrup(int n) {
  std::filesystem::create_directory("DAT");
  DataFile g(GrupDecl());
  files::CREATE(g);
  // An ASSERT in a helper returns from the helper alone; the calling test records the failure and
  // runs on.
  ASSERT_EQ(ERRORCODE(), 0);
  for (int i = 1; i <= n; ++i) {
    g.ClearRecord();
    SetLong(g, "KG", i);
    SetStr(g, "GR", "G" + std::to_string(i));
    files::ADD(g);
    ASSERT_EQ(ERRORCODE(), 0);
  }
  // Closed before the caller starts its workstations, so the test process has no open of its own
  // that could affect the sharing cases.
  files::CLOSE(g);
}

// Opens the file in this process and expects every check to pass.
void ExpectSound(int records) {
  DataFile g(GrupDecl());
  files::OPEN(g);
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(files::RECORDS(g), static_cast<uint32_t>(records));
  EXPECT_EQ(Audit(g), std::vector<std::string>{});
  files::CLOSE(g);
  // The audit works through the open file, CheckFiles on the same declaration once it is closed.
  EXPECT_EQ(files::CheckFiles(g), std::vector<std::string>{});
}

// Reads the first byte of record n straight from the file; probe is never opened and only supplies
// the layout. Records count from 1: record 1 begins at first_slot, record 3 two record lengths
// further on. 0xFF is the answer when the file ends before that record.
uint8_t StatusOnDisk(uint32_t n) {
  DataFile probe(GrupDecl());
  std::string bytes = FileBytes("DAT/GRUP.DAT");
  size_t at = probe.layout().first_slot + (n - 1) * probe.layout().record_length;
  return at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : 0xFF;
}

// Data file and key file in one string, so a single comparison shows a change in either of them.
std::string DirBytes() {
  std::string all;
  for (const char* name : {"DAT/GRUP.DAT", "DAT/GRUP.K01"}) all += FileBytes(name) + "|";
  return all;
}

// gtest builds a new fixture for each test, so no file carries over and every test has to make its
// own GRUP first.
class Workstation : public ::testing::Test {
 protected:
  pc::Headless machine;
  TempDir dir;
};

// Four processes add 40 records each, choosing keys with no lock of their own and relying on ADD
// to refuse a duplicate. If two of them read 7 as the highest key, both try 8; one gets it, and
// the other is refused, reads 8 or more and tries again.
TEST_F(Workstation, HighestPlusOneNeverRepeatsAKeyAndLosesNoRecord) {
  MakeGrup(0);
  constexpr int kStations = 4, kEach = 40;
  Barrier start(kStations);
  Workstations ws;
  for (int s = 0; s < kStations; ++s) {
    ws.Start([&, s](Channel& ch) {
      DataFile g(GrupDecl());
      files::SHARE(g);
      if (ERRORCODE()) return ch.Say("SHARE " + Code()), 1;
      files::Key k(g, "GRUK");
      // Everyone has the file open before anyone adds, so the stations really compete instead of
      // running one after the other.
      start.Wait();
      for (int added = 0; added < kEach;) {
        // Setting the sequence anew on each pass makes PREVIOUS return the highest key of that
        // moment; without it PREVIOUS would walk on downwards. On an empty file PREVIOUS posts a
        // code and the first key is 1.
        files::SET(k);
        files::PREVIOUS(g);
        int32_t next = ERRORCODE() == 0 ? Long(g, "KG") + 1 : 1;
        g.ClearRecord();
        SetLong(g, "KG", next);
        SetStr(g, "GR", "WS" + std::to_string(s));
        files::ADD(g);
        // The count stays as it is, so the station still reaches its 40 records however often it
        // loses the race.
        if (ERRORCODE() == files::kDuplicate) continue;  // another workstation took it first
        if (ERRORCODE()) return ch.Say("ADD " + Code()), 2;
        ch.Say(std::to_string(next) + " " + std::to_string(files::POINTER(g)));
        ++added;
      }
      files::CLOSE(g);
      return 0;
    });
  }
  auto out = ws.Finish();
  std::set<int> keys, recs;
  for (const auto& o : out) {
    EXPECT_EQ(o.exit_code, 0) << (o.lines.empty() ? "" : o.lines.back());
    for (const auto& line : o.lines) {
      int kg = 0, rec = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &kg, &rec), 2) << line;
      EXPECT_TRUE(keys.insert(kg).second) << "key " << kg << " handed out twice";
      EXPECT_TRUE(recs.insert(rec).second) << "record " << rec << " written twice";
    }
  }
  ASSERT_EQ(keys.size(), static_cast<size_t>(kStations * kEach));
  // 160 different keys, each at least 1, with 160 as the highest can only be 1 to 160.
  EXPECT_EQ(*keys.rbegin(), kStations * kEach);  // no gaps: 1 .. n
  ExpectSound(kStations * kEach);
  DataFile g(GrupDecl());
  files::OPEN(g);
  files::Key k(g, "GRUK");
  for (int kg : keys) {
    SetLong(g, "KG", kg);
    files::GET(g, k);
    EXPECT_EQ(ERRORCODE(), 0) << "key " << kg << " lost";
  }
  files::CLOSE(g);
}

// Workstation A holds record 1 until the test lets it go (or kills it);
// `other` runs as workstation B meanwhile. Returns B's lines.
struct HoldScene {
  std::vector<std::string> b_lines;
  std::string bytes_held, bytes_after;  // the files when A held, after B
  // Status byte of record 1 once B has said "end", read before a living A is let go.
  uint8_t status_after = 0;
  int a_exit = -1;
};

// Runs in a fixed order: A takes the hold, the files are copied, A is killed if asked, B runs, the
// files are copied again, and only then may a living A close. `other` must say "end" as its last
// line, because that is how the test learns that B is through; without it the loop below uses up
// all its 3000 rounds.
HoldScene WithRecordHeld(const std::function<void(Channel&)>& other, bool kill_holder = false) {
  HoldScene scene;
  Barrier held(2), done(2);
  Workstations ws;
  int a = ws.Start([&](Channel& ch) {
    DataFile g(GrupDecl());
    files::SHARE(g);
    files::HOLD(g);
    files::GET(g, 1);
    ch.Say("held " + Code());
    held.Wait();
    // Sleeps until the kill arrives, so this A never comes to `done`; the test skips its own wait
    // there for the same reason.
    if (kill_holder) pause();
    done.Wait();
    files::CLOSE(g);
    return 0;
  });
  // If A never arrives, the scene goes back empty and the callers' checks on B's lines fail.
  if (!held.Wait()) return scene;
  // Copied after the GET, so the mark of A's hold is already part of what bytes_after is compared
  // with.
  scene.bytes_held = DirBytes();
  if (kill_holder) {
    ws.Kill(a);
    ws.Pump(50);
  }
  int b = ws.Start([&](Channel& ch) {
    other(ch);
    return 0;
  });
  // B ends first; A still holds unless it was killed.
  for (int i = 0; i < 3000 && (ws.Lines(b).empty() || ws.Lines(b).back() != "end"); ++i)
    ws.Pump(10);
  // Both readings come before A is released; otherwise A's CLOSE could show up as something B did.
  scene.bytes_after = DirBytes();
  scene.status_after = StatusOnDisk(1);
  if (!kill_holder) done.Wait();
  auto out = ws.Finish();
  scene.b_lines = out[b].lines;
  scene.a_exit = out[a].exit_code;
  return scene;
}

TEST_F(Workstation, HoldWithShortLimitOnHeldRecordPosts43AtOnce) {
  MakeGrup(3);
  auto scene = WithRecordHeld([](Channel& ch) {
    DataFile g(GrupDecl());
    files::SHARE(g);
    uint64_t t0 = NowMs();
    files::HOLD(g, 0.1);
    files::GET(g, 1);
    ch.Say(Code() + " " + std::to_string(NowMs() - t0) + " " + std::to_string(files::POINTER(g)));
    // A read without a hold is not kept waiting.
    files::GET(g, 1);
    ch.Say(Code());
    ch.Say("end");
  });
  ASSERT_EQ(scene.b_lines.size(), 3u);
  // The starting code and pointer are values the checks below refuse, so a line that does not
  // parse cannot pass.
  int code = 0, ms = 0, pointer = -1;
  std::sscanf(scene.b_lines[0].c_str(), "%d %d %d", &code, &ms, &pointer);
  EXPECT_EQ(code, files::kHeld);
  EXPECT_LT(ms, 1000) << "no waiting with a limit under one second";
  EXPECT_EQ(pointer, 0) << "no current record after 43";
  EXPECT_EQ(scene.b_lines[1], "0");
  EXPECT_TRUE(scene.status_after & 0x40) << "A still holds it";
  ExpectSound(3);
}

TEST_F(Workstation, HoldUnderShortLockWaitTakesTheRecordOver) {
  MakeGrup(3);
  auto scene = WithRecordHeld([](Channel& ch) {
    DataFile g(GrupDecl());
    files::SHARE(g);
    // One second: the wait is measured in tenths, so a setting of 0 (a
    // tenth) may end after one pass of the wait loop.
    files::LOCKWAIT(1);
    uint64_t t0 = NowMs();
    files::HOLD(g);
    files::GET(g, 1);
    // The status is read inside B, while it has the record; by the time the test process looks, B
    // may have ended.
    ch.Say(Code() + " " + std::to_string(NowMs() - t0) + " " + std::to_string(files::POINTER(g)) +
           " " + std::to_string(StatusOnDisk(1)));
    files::LOCKWAIT();
    ch.Say("end");
  });
  ASSERT_EQ(scene.b_lines.size(), 2u);
  int code = -1, ms = 0, pointer = 0, status = 0;
  std::sscanf(scene.b_lines[0].c_str(), "%d %d %d %d", &code, &ms, &pointer, &status);
  EXPECT_EQ(code, 0);
  // The setting is 1000 ms; a wait counted in tenths may begin partway through one and end up to
  // 100 ms early, hence 900.
  EXPECT_GE(ms, 900) << "took over before the lock-wait time";
  EXPECT_EQ(pointer, 1);
  EXPECT_TRUE(status & 0x40) << "B holds it now";
  ExpectSound(3);
}

TEST_F(Workstation, PutOnRecordHeldElsewherePosts33AndWritesNothing) {
  MakeGrup(3);
  auto scene = WithRecordHeld([](Channel& ch) {
    DataFile g(GrupDecl());
    files::SHARE(g);
    files::GET(g, 1);
    ch.Say(Code());
    SetStr(g, "GR", "CHANGED");
    // KG is a key field, so a PUT that went through would alter the key file as well as the data
    // file, and DirBytes covers both.
    SetLong(g, "KG", 99);
    files::PUT(g);
    ch.Say(Code());
    files::DELETE(g);
    ch.Say(Code());
    ch.Say("end");
  });
  EXPECT_EQ(scene.b_lines, (std::vector<std::string>{"0", "33", "33", "end"}));
  EXPECT_EQ(scene.bytes_after, scene.bytes_held) << "a refused PUT or DELETE changed the files";
  ExpectSound(3);
}

TEST_F(Workstation, HolderKilledIsTakenOverAfterTheLockWaitTime) {
  MakeGrup(3);
  auto scene = WithRecordHeld(
      [](Channel& ch) {
        DataFile g(GrupDecl());
        files::SHARE(g);
        files::LOCKWAIT(1);
        uint64_t t0 = NowMs();
        files::HOLD(g);
        files::GET(g, 1);
        ch.Say(Code() + " " + std::to_string(NowMs() - t0));
        SetStr(g, "GR", "TAKEN OVER");
        files::PUT(g);
        ch.Say(Code());
        // Closed before "end", so the test's reading of the status byte finds B's work finished.
        files::CLOSE(g);
        ch.Say("end");
      },
      /*kill_holder=*/true);
  ASSERT_EQ(scene.b_lines.size(), 3u);
  int code = -1, ms = 0;
  std::sscanf(scene.b_lines[0].c_str(), "%d %d", &code, &ms);
  EXPECT_EQ(code, 0);
  EXPECT_GE(ms, 900);
  EXPECT_EQ(scene.b_lines[1], "0");
  EXPECT_FALSE(scene.status_after & 0x40) << "PUT ends the hold";
  ExpectSound(3);
  DataFile g(GrupDecl());
  files::OPEN(g);
  files::GET(g, 1);
  // GR comes back padded with blanks to its full width: 10 letters and 5 blanks make 15.
  EXPECT_EQ(Str(g, "GR"), "TAKEN OVER     ");
  files::CLOSE(g);
}

// The two barriers fix the order: the first station reads 10 records and starts a sequence, the
// second empties the file, then the first goes on with what it had in memory. It must see 0
// records, get 33 from the old sequence and from a new one, and have its ADD stored as record 1
// again.
TEST_F(Workstation, EmptyWhileAnotherHasTheFileOpen) {
  MakeGrup(10);
  Barrier opened(2), emptied(2);
  Workstations ws;
  ws.Start([&](Channel& ch) {
    DataFile g(GrupDecl());
    files::SHARE(g);
    files::Key k(g, "GRUK");
    files::SET(k);
    files::NEXT(g);  // a sequence and a current record from before
    ch.Say(std::to_string(files::RECORDS(g)));
    opened.Wait();
    emptied.Wait();
    ch.Say(std::to_string(files::RECORDS(g)));
    files::NEXT(g);
    ch.Say("next " + Code());
    files::SET(k);
    files::NEXT(g);
    ch.Say("set next " + Code());
    g.ClearRecord();
    SetLong(g, "KG", 1);
    files::ADD(g);
    ch.Say("add " + Code() + " " + std::to_string(files::POINTER(g)));
    files::CLOSE(g);
    return 0;
  });
  ws.Start([&](Channel& ch) {
    DataFile g(GrupDecl());
    files::SHARE(g);
    opened.Wait();
    files::EMPTY(g);
    ch.Say("empty " + Code());
    emptied.Wait();
    files::CLOSE(g);
    return 0;
  });
  auto out = ws.Finish();
  EXPECT_EQ(out[0].lines,
            (std::vector<std::string>{"10", "0", "next 33", "set next 33", "add 0 1"}));
  EXPECT_EQ(out[1].lines, (std::vector<std::string>{"empty 0"}));
  ExpectSound(1);
}

// A deny-write OPEN makes a later SHARE fall back to reading only (67).
// The other way round DOS refuses the OPEN outright (5), also for reading
// only: a deny-write open cannot be granted while another open writes.
struct DenyCase {
  const char* name;
  bool first_shares;  // else the first OPENs (deny-write)
  int second_code;
};
// gtest finds this by its name and argument type and uses it to describe the parameter in failure
// messages.
void PrintTo(const DenyCase& c, std::ostream* os) {
  *os << c.name << ": the first " << (c.first_shares ? "SHAREs" : "OPENs");
}

class DenyWrite : public Workstation, public ::testing::WithParamInterface<DenyCase> {};

TEST_P(DenyWrite, SecondOpenIsLimitedByTheFirst) {
  MakeGrup(2);
  const DenyCase c = GetParam();
  Barrier first_open(2), second_done(2);
  Workstations ws;
  ws.Start([&](Channel& ch) {
    DataFile g(GrupDecl());
    c.first_shares ? files::SHARE(g) : files::OPEN(g);
    ch.Say(Code());
    first_open.Wait();
    // Stays open until the second station is through, so the second open surely meets the first.
    second_done.Wait();
    files::CLOSE(g);
    return 0;
  });
  ws.Start([&](Channel& ch) {
    first_open.Wait();
    DataFile g(GrupDecl());
    c.first_shares ? files::OPEN(g) : files::SHARE(g);
    ch.Say(Code() + (g.is_open() ? " open" : " closed") + (files::detail::State(g).read_only ? " read-only" : ""));
    // Asks is_open and not the code, since 67 is posted although the file is open for reading.
    if (g.is_open()) {
      files::GET(g, 2);  // reading is granted
      ch.Say(Code() + " " + std::to_string(Long(g, "KG")));
      files::CLOSE(g);
    }
    // Reached in the refused case too; inside the block above, a refusal would leave the first
    // station waiting.
    second_done.Wait();
    return 0;
  });
  auto out = ws.Finish();
  EXPECT_EQ(out[0].lines, std::vector<std::string>{"0"});
  if (c.second_code == files::kReadOnly)
    EXPECT_EQ(out[1].lines, (std::vector<std::string>{"67 open read-only", "0 2"}));
  else
    EXPECT_EQ(out[1].lines, std::vector<std::string>{std::to_string(c.second_code) + " closed"});
  ExpectSound(2);
}

INSTANTIATE_TEST_SUITE_P(BothWays, DenyWrite,
                         ::testing::Values(DenyCase{"OpenThenShare", false, 67},
                                           DenyCase{"ShareThenOpen", true, 5}),
                         pc::test::CaseName());

}  // namespace
}  // namespace stress
