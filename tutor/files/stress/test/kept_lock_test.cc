// The header lock kept across a burst of statements: a statement under a
// kept lock reads nothing again, the lock is let go at the bound also while
// the program computes, at every wait, and after a halt; what was read ahead
// never hides a write, the workstation's own or another's. Then as separate
// processes: a writer of ADDs beside a scanner that never pauses, and two
// workstations that take the locks of two files in opposite orders.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "pc/dos_file.h"
#include "pc/shell.h"
#include "tutor/files/check.h"
#include "tutor/files/detail/format.h"
#include "tutor/files/detail/header_lock.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"

namespace stress {
namespace {

using files::DataFile;
using files::ERRORCODE;

// A GRUP with records KG = 1..n named "G<n>", and a SOST with pupils
// KC = 1..n in group 1.
void MakeFiles(int n) {
  std::filesystem::create_directory("DAT");
  DataFile g(GrupDecl()), s(SostDecl());
  files::CREATE(g);
  files::CREATE(s);
  ASSERT_EQ(ERRORCODE(), 0);
  for (int i = 1; i <= n; ++i) {
    g.ClearRecord();
    SetLong(g, "KG", i);
    SetStr(g, "GR", "G" + std::to_string(i));
    files::ADD(g);
    s.ClearRecord();
    SetLong(s, "KG", 1);
    SetLong(s, "KC", i);
    SetStr(s, "FIO", "P" + std::to_string(i));
    files::ADD(s);
    ASSERT_EQ(ERRORCODE(), 0);
  }
  files::CLOSE(g);
  files::CLOSE(s);
}

void ExpectSound(const files::FileDecl& decl, uint32_t records) {
  DataFile f(decl);
  files::OPEN(f);
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(files::RECORDS(f), records);
  EXPECT_EQ(Audit(f), std::vector<std::string>{});
  files::CLOSE(f);
  EXPECT_EQ(files::CheckFiles(f), std::vector<std::string>{});
}

// Busy for ms of real time, calling nothing that waits.
void Compute(int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  volatile uint64_t sum = 0;
  while (std::chrono::steady_clock::now() < until) sum = sum + 1;
}

class KeptLock : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFiles(50);
    files::SHARE(a);
    ASSERT_EQ(ERRORCODE(), 0);
    ASSERT_EQ(probe.Open("DAT\\GRUP.DAT", pc::DosAccess::kRead, pc::DosShare::kDenyNone), 0);
  }
  // What another workstation sees: someone holds the header lock.
  bool Locked() { return probe.OtherHoldsLock(0); }
  // Runs a statement of a until a keeps the lock past it (a slow machine
  // may let the bound pass inside the statement).
  void KeepTheLock(const std::function<void()>& statement) {
    for (int i = 0; i < 100 && !(statement(), Locked()); ++i) {
    }
    ASSERT_TRUE(Locked());
  }

  pc::Headless machine;
  TempDir dir;
  DataFile a{GrupDecl()};
  pc::DosFile probe;
};

TEST_F(KeptLock, AStatementUnderTheKeptLockReadsNothingAgainAndTheBoundHoldsWhileComputing) {
  files::GET(a, 1);
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_TRUE(Locked()) << "kept after the statement";
  uint64_t before = pc::DosIoCount();
  files::GET(a, 30);
  EXPECT_EQ(Str(a, "GR").substr(0, 3), "G30");
  EXPECT_EQ(pc::DosIoCount() - before, 1u) << "the slot, but not the header again";
  Compute(3 * files::detail::kKeepNs / 1'000'000);
  EXPECT_FALSE(Locked()) << "released at the bound, with no statement or wait to do it";
  before = pc::DosIoCount();
  files::GET(a, 31);
  EXPECT_EQ(pc::DosIoCount() - before, 2u) << "taken afresh: the header is read again";
  EXPECT_TRUE(Locked());
}

TEST_F(KeptLock, EveryWaitLetsGoOfTheLock) {
  const std::pair<const char*, std::function<void()>> waits[] = {
      {"key wait", [&] {
         machine.keyboard.keys.push_back('x');
         machine.keyboard.Read();
       }},
      {"Delay", [] { pc::Delay(1); }},
      {"child program", [] { pc::RunCommand("true"); }},
      {"CLOSE", [&] { files::CLOSE(a); }},
  };
  for (const auto& [what, wait] : waits) {
    if (!a.is_open()) files::SHARE(a);
    files::GET(a, 2);
    ASSERT_TRUE(Locked()) << what;
    wait();
    EXPECT_FALSE(Locked()) << what;
  }
}

TEST_F(KeptLock, AHaltedStatementKeepsNothing) {
  files::GET(a, 1);
  ASSERT_TRUE(Locked());
  pc::InjectDosFault(1, pc::DosFault::kEio);
  EXPECT_THROW(files::GET(a, 40), files::Halt);
  pc::ClearDosFaults();
  EXPECT_FALSE(Locked());
  files::GET(a, 40);
  EXPECT_EQ(ERRORCODE(), 0);
}

// A PUT that changes no key value leaves header and keys as they were:
// only the record itself tells, and slots read ahead must not hide it.
TEST_F(KeptLock, WhatWasReadAheadNeverHidesAWrite) {
  DataFile b(GrupDecl());
  files::SHARE(b);
  files::Key k(a, "GRUK");
  files::SET(k);
  for (int i = 1; i <= 3; ++i) files::NEXT(a);  // the slots after these are read ahead now
  ASSERT_EQ(Long(a, "KG"), 3);
  files::GET(a, 8);  // this workstation's own writes, under the lock it keeps
  SetStr(a, "GR", "BY A");
  files::PUT(a);
  files::GET(a, 9);
  files::DELETE(a);
  ASSERT_EQ(ERRORCODE(), 0);
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    files::NEXT(a);
    names.push_back(Str(a, "GR").substr(0, 4));
  }
  files::GET(b, 6);  // another workstation's write: it takes the lock from a
  SetStr(b, "GR", "BY B");
  files::PUT(b);
  ASSERT_EQ(ERRORCODE(), 0);
  for (int i = 0; i < 5; ++i) {
    files::NEXT(a);
    names.push_back(Str(a, "GR").substr(0, 4));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"G4  ", "G5  ", "BY B", "G7  ", "BY A", "G10 ", "G11 "}));
  files::CLOSE(b);
}

// A hold taken at the end of a burst under the kept lock, after a scan
// that read the slots ahead; then another workstation takes the record
// over after the lock-wait time, and the holder's next statement (one
// that keeps the hold) keeps the lock again. The holder's PUT, under that
// kept lock, still compares the slot on the file with the one its hold
// read, which is older than the lock: refused when the other changed the
// record (no key value: header and keys tell nothing), done when it only
// let the record go.
TEST_F(KeptLock, ATakeOverAfterABurstIsSeenByTheHoldersPut) {
  struct Case {
    const char* name;
    bool b_changes;
    int a_code;
    const char* stored;
  };
  const Case cases[] = {{"changed by the other", true, 33, "BY B"}, {"only let go", false, 0, "BY A"}};
  int32_t rec = 10;
  for (const Case& c : cases) {
    DataFile b(GrupDecl());
    files::SHARE(b);
    files::Key k(a, "GRUK");
    files::SET(k);
    for (int i = 1; i < rec; ++i) files::NEXT(a);
    ASSERT_EQ(Long(a, "KG"), rec - 1) << c.name;
    files::HOLD(a);
    files::GET(a, rec);
    ASSERT_EQ(ERRORCODE(), 0) << c.name;
    files::LOCKWAIT(0);
    files::HOLD(b);
    files::GET(b, rec);  // waits for a's hold, then takes the record over
    ASSERT_EQ(ERRORCODE(), 0) << c.name;
    files::LOCKWAIT();
    if (c.b_changes) {
      SetStr(b, "GR", "BY B");
      files::PUT(b);
    } else {
      files::RELEASE(b);
    }
    ASSERT_EQ(ERRORCODE(), 0) << c.name;
    KeepTheLock([&] { files::SET(k); });
    SetStr(a, "GR", "BY A");
    files::PUT(a);
    EXPECT_EQ(ERRORCODE(), c.a_code) << c.name;
    files::GET(b, rec);
    EXPECT_EQ(Str(b, "GR").substr(0, 4), c.stored) << c.name;
    files::CLOSE(b);
    rec += 10;
  }
  files::CLOSE(a);
  ExpectSound(GrupDecl(), 50);
}

// A statement cut off among its key-node writes leaves the changing mark
// set. The workstation that meets it next rebuilds the keys and goes on,
// also where it kept the lock across the statements before: the statement
// cut off (its own, under the lock it kept, or another's, which took the
// lock from it) keeps nothing, and the next statement reads the keys again.
TEST_F(KeptLock, AMarkLeftInABurstIsRepairedByTheNextStatement) {
  struct Case {
    const char* name;
    bool own;
  };
  const Case cases[] = {{"its own ADD", true}, {"another workstation's ADD", false}};
  files::Key k(a, "GRUK");
  int32_t kg = 100;
  for (const Case& c : cases) {
    DataFile b(GrupDecl());
    files::SHARE(b);
    KeepTheLock([&] { files::GET(a, 1); });
    DataFile& writer = c.own ? a : b;
    writer.ClearRecord();
    SetLong(writer, "KG", kg);
    SetStr(writer, "GR", "CUT OFF");
    // Writes 1 and 2 are the slot and the header, 3 the mark: the 4th is
    // the first node write.
    pc::InjectDosFault(4, pc::DosFault::kEio, false, pc::DosFaultCount::kWrites);
    EXPECT_THROW(files::ADD(writer), files::Halt) << c.name;
    pc::ClearDosFaults();
    ASSERT_EQ(FileBytes("DAT/GRUP.K01").at(files::format::kKhMark), files::format::kMarkChanging) << c.name;
    EXPECT_FALSE(Locked()) << c.name;
    a.ClearRecord();
    SetLong(a, "KG", 7);
    files::GET(a, k);
    EXPECT_EQ(ERRORCODE(), 0) << c.name;
    EXPECT_EQ(Str(a, "GR").substr(0, 3), "G7 ") << c.name;
    EXPECT_EQ(FileBytes("DAT/GRUP.K01").at(files::format::kKhMark), 0) << c.name << ": repaired";
    EXPECT_EQ(files::CheckFiles(a), std::vector<std::string>{}) << c.name;
    // The record cut off in its key writes was written with its header:
    // the rebuilt key has it.
    a.ClearRecord();
    SetLong(a, "KG", kg);
    files::GET(a, k);
    EXPECT_EQ(ERRORCODE(), 0) << c.name;
    files::CLOSE(b);
    ++kg;
  }
  files::CLOSE(a);
  ExpectSound(GrupDecl(), 52);
}

// A writer of ADDs beside a workstation that scans the same file without a
// pause, both as fast as they can. Each keeps the lock for bursts of at
// most the bound and then leaves it to the other, which waits: neither
// waits long, nothing is lost and every scan sees the records in order.
class KeptLockStations : public ::testing::Test {
 protected:
  pc::Headless machine;
  TempDir dir;
};

TEST_F(KeptLockStations, AWriterBesideANonStopScannerWaitsLittleAndLosesNothing) {
  MakeFiles(300);
  constexpr int kAdds = 200;
  constexpr int32_t kFirstNew = 10000;
  // A correctness bound, not a speed figure: without the pause after a
  // release at the bound a writer waited seconds behind a scanner.
  constexpr uint64_t kMaxWaitNs = 100'000'000;
  Barrier start(2);
  Workstations ws;
  ws.Start([&](Channel& ch) {
    DataFile g(GrupDecl());
    files::SHARE(g);
    files::Key k(g, "GRUK");
    start.Wait();
    int scans = 0;
    uint64_t longest = 0;
    for (bool writer_done = false; !writer_done; ++scans) {
      files::SET(k);
      int32_t previous = 0;
      for (;;) {
        files::NEXT(g);
        longest = std::max(longest, files::LastHeaderLockWaitNs());
        if (ERRORCODE() == files::kNotAvailable) break;
        if (ERRORCODE() != 0) return ch.Say("NEXT " + std::to_string(ERRORCODE())), 1;
        int32_t kg = Long(g, "KG");
        if (kg <= previous) return ch.Say("order " + std::to_string(kg)), 2;
        previous = kg;
      }
      writer_done = previous == kFirstNew + kAdds - 1;
    }
    ch.Say("longest " + std::to_string(longest) + " scans " + std::to_string(scans));
    return 0;
  });
  ws.Start([&](Channel& ch) {
    DataFile g(GrupDecl());
    files::SHARE(g);
    start.Wait();
    uint64_t longest = 0;
    int waited = 0;
    for (int i = 0; i < kAdds; ++i) {
      g.ClearRecord();
      SetLong(g, "KG", kFirstNew + i);
      SetStr(g, "GR", "W" + std::to_string(i));
      files::ADD(g);
      if (ERRORCODE() != 0) return ch.Say("ADD " + std::to_string(ERRORCODE())), 1;
      uint64_t wait = files::LastHeaderLockWaitNs();
      longest = std::max(longest, wait);
      waited += wait > 0;
    }
    ch.Say("longest " + std::to_string(longest) + " waited " + std::to_string(waited));
    return 0;
  });
  auto out = ws.Finish(120000);
  ASSERT_EQ(out[0].exit_code, 0) << (out[0].lines.empty() ? "" : out[0].lines.back());
  ASSERT_EQ(out[1].exit_code, 0) << (out[1].lines.empty() ? "" : out[1].lines.back());
  unsigned long long longest = 0, scanner_longest = 0;
  int waited = 0, scans = 0;
  ASSERT_EQ(std::sscanf(out[1].lines.back().c_str(), "longest %llu waited %d", &longest, &waited), 2);
  ASSERT_EQ(std::sscanf(out[0].lines.back().c_str(), "longest %llu scans %d", &scanner_longest, &scans), 2);
  EXPECT_GT(waited, 0) << "the writer never met the scanner: the test proved nothing";
  EXPECT_LT(longest, kMaxWaitNs) << "the writer's longest wait";
  EXPECT_LT(scanner_longest, kMaxWaitNs) << "the scanner's longest wait, in " << scans << " scans";
  ExpectSound(GrupDecl(), 300 + kAdds);
  DataFile g(GrupDecl());
  files::OPEN(g);
  files::Key k(g, "GRUK");
  for (int i = 0; i < kAdds; ++i) {
    SetLong(g, "KG", kFirstNew + i);
    files::GET(g, k);
    EXPECT_EQ(ERRORCODE(), 0) << "record " << kFirstNew + i << " lost";
  }
  files::CLOSE(g);
}

// Each workstation reads (and writes) two files in turn, in opposite
// orders: it keeps one file's lock while it asks for the other's, which the
// other workstation keeps. Neither may wait for the other for ever.
TEST_F(KeptLockStations, TwoFilesTakenInOppositeOrdersNeverDeadlock) {
  MakeFiles(20);
  constexpr int kRounds = 2000;
  Barrier start(2);
  Workstations ws;
  for (int s = 0; s < 2; ++s) {
    ws.Start([&, s](Channel& ch) {
      DataFile g(GrupDecl()), p(SostDecl());
      files::SHARE(g);
      files::SHARE(p);
      DataFile* order[2] = {s == 0 ? &g : &p, s == 0 ? &p : &g};
      start.Wait();
      for (int i = 0; i < kRounds; ++i) {
        for (DataFile* f : order) {
          files::GET(*f, i % 20 + 1);
          if (ERRORCODE() != 0) return ch.Say("GET " + std::to_string(ERRORCODE())), 1;
        }
        if (i % 100 == 0) {
          files::PUT(*order[1]);
          if (ERRORCODE() != 0) return ch.Say("PUT " + std::to_string(ERRORCODE())), 2;
        }
      }
      ch.Say("done");
      return 0;
    });
  }
  auto out = ws.Finish(60000);
  for (const auto& o : out) {
    EXPECT_TRUE(o.exited) << "killed after the time limit: a deadlock";
    EXPECT_EQ(o.exit_code, 0) << (o.lines.empty() ? "" : o.lines.back());
  }
  ExpectSound(GrupDecl(), 20);
  ExpectSound(SostDecl(), 20);
}

}  // namespace
}  // namespace stress
