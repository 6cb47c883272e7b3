// I/O faults: the k-th DOS read or write of a statement fails (EIO, disk
// full, a short write), for k = 1, 2, ... through every operation the
// statement does. Each case runs in a workstation process of its own, as
// the program would: the statement halts, the process ends with 255 after
// the halt report (no destructor runs, nothing more is written). Then the
// files are opened afresh: after a BUILD where the checks ask for one,
// every check passes and no record acknowledged before is lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "pc/dos_file.h"
#include "pc/test/case_print.h"
#include "tutor/files/check.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"

namespace stress {
namespace {

namespace fs = std::filesystem;
using files::DataFile;
using files::ERRORCODE;
using Records = std::multiset<std::string>;

constexpr int kRecords = 30;
constexpr uint32_t kTarget = 10;  // the record PUT and DELETE work on

void SetPupil(DataFile& f, int kg, int kc, const std::string& fio) {
  f.ClearRecord();
  SetLong(f, "KG", kg);
  SetLong(f, "KC", kc);
  SetStr(f, "FIO", fio);
}

// SOST with records 1..30 (and records 5 and 9 deleted, for a chain to
// reuse), kept in `fixture_dir` to be copied back for every case.
void MakeFixture(const std::string& fixture_dir, bool with_deleted) {
  fs::remove_all("DAT");
  fs::create_directory("DAT");
  DataFile f(SostDecl());
  files::CREATE(f);
  ASSERT_EQ(ERRORCODE(), 0);
  for (int i = 1; i <= kRecords; ++i) {
    SetPupil(f, i % 3 + 1, 100 + i, "PUPIL " + std::to_string(i));
    files::ADD(f);
    ASSERT_EQ(ERRORCODE(), 0);
  }
  if (with_deleted)
    for (int n : {5, 9}) {
      files::GET(f, n);
      files::DELETE(f);
      ASSERT_EQ(ERRORCODE(), 0);
    }
  files::CLOSE(f);
  fs::remove_all(fixture_dir);
  fs::copy("DAT", fixture_dir, fs::copy_options::recursive);
}

void Restore(const std::string& fixture_dir) {
  fs::remove_all("DAT");
  fs::copy(fixture_dir, "DAT", fs::copy_options::recursive);
}

Records LiveRecords(DataFile& f) {
  Records out;
  files::SET(f);
  for (;;) {
    files::NEXT(f);
    if (ERRORCODE() != 0) break;
    out.insert(RecordBytes(f));
  }
  return out;
}

struct Statement {
  const char* name;
  bool with_deleted;  // fixture with a deleted-record chain
  // Opens the file and fills the buffer: everything before the statement.
  std::function<void(DataFile&)> prepare;
  std::function<void(DataFile&)> run;
  // The contents the statement may leave, given those before it and the
  // buffer it was given: unchanged, or as the statement completed.
  std::function<std::vector<Records>(const Records&, const std::string& before_target,
                                     const std::string& buffer)>
      allowed;
};

std::vector<Statement> Statements() {
  auto share = [](DataFile& f) { files::SHARE(f); };
  auto add_buffer = [](DataFile& f) {
    files::SHARE(f);
    SetPupil(f, 2, 500, "NEW PUPIL");
  };
  auto get_target = [](DataFile& f) {
    files::SHARE(f);
    files::GET(f, kTarget);
  };
  auto added = [](const Records& r, const std::string&, const std::string& buf) {
    Records with = r;
    with.insert(buf);
    return std::vector<Records>{r, with};
  };
  return {
      {"AddNewSlot", false, add_buffer, [](DataFile& f) { files::ADD(f); }, added},
      {"AddReusedSlot", true, add_buffer, [](DataFile& f) { files::ADD(f); }, added},
      {"Put", false,
       [&](DataFile& f) {
         get_target(f);
         SetLong(f, "KC", 600);
         SetStr(f, "FIO", "CHANGED");
       },
       [](DataFile& f) { files::PUT(f); },
       [](const Records& r, const std::string& old, const std::string& buf) {
         Records changed = r;
         changed.erase(changed.find(old));
         changed.insert(buf);
         return std::vector<Records>{r, changed};
       }},
      {"Delete", true, get_target, [](DataFile& f) { files::DELETE(f); },
       [](const Records& r, const std::string& old, const std::string&) {
         Records less = r;
         less.erase(less.find(old));
         return std::vector<Records>{r, less};
       }},
      {"Build", true, [](DataFile&) {}, [](DataFile& f) { files::BUILD(f); },
       [](const Records& r, const std::string&, const std::string&) {
         return std::vector<Records>{r};
       }},
      {"Empty", true, share, [](DataFile& f) { files::EMPTY(f); },
       [](const Records& r, const std::string&, const std::string&) {
         return std::vector<Records>{r, Records{}};
       }},
  };
}

void PrintTo(const Statement& s, std::ostream* os) {
  *os << s.name << (s.with_deleted ? " (with a deleted-record chain)" : "");
}

struct FaultCase {
  const char* name;
  pc::DosFault fault;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << pc::test::FaultName(c.fault); }

class IoFault : public ::testing::TestWithParam<std::tuple<Statement, FaultCase>> {
 protected:
  pc::Headless machine;
  TempDir dir;
};

// Runs prepare and the statement in a workstation; with k > 0 the k-th DOS
// operation of the statement fails. Its lines: "ops <n>" or the halt.
Outcome RunCase(const Statement& st, uint64_t k, pc::DosFault fault) {
  Workstations ws;
  ws.Start([&](Channel& ch) {
    DataFile f(SostDecl());
    try {
      files::Post(0);  // the code forked from the test process means nothing here
      st.prepare(f);
      if (ERRORCODE() != 0) return ch.Say("prepare " + std::to_string(ERRORCODE())), 1;
      uint64_t before = pc::DosIoCount();
      if (k > 0) pc::InjectDosFault(k, fault);
      st.run(f);
      ch.Say("ops " + std::to_string(pc::DosIoCount() - before) + " code " +
             std::to_string(ERRORCODE()));
    } catch (const files::Halt& h) {
      for (const auto& line : h.lines) ch.Say(line);
      ch.Say("dos " + std::to_string(h.dos_error) + " code " + std::to_string(h.code));
      ::_exit(255);  // as main does after the report: nothing else runs
    }
    files::CLOSE(f);
    return 0;
  });
  return ws.Finish()[0];
}

TEST_P(IoFault, EveryFailingOperationHaltsAndLosesNothing) {
  const Statement& st = std::get<0>(GetParam());
  const FaultCase& fc = std::get<1>(GetParam());
  MakeFixture("fixture", st.with_deleted);

  // What is there before, and the buffer the statement is given.
  Records before;
  std::string target, buffer;
  {
    DataFile f(SostDecl());
    files::OPEN(f);
    before = LiveRecords(f);
    files::GET(f, kTarget);
    target = RecordBytes(f);
    files::CLOSE(f);
    DataFile g(SostDecl());
    st.prepare(g);
    buffer = RecordBytes(g);
    files::CLOSE(g);
    Restore("fixture");
  }

  Outcome clean = RunCase(st, 0, pc::DosFault::kNone);
  ASSERT_EQ(clean.exit_code, 0);
  ASSERT_EQ(clean.lines.size(), 1u);
  unsigned ops = 0;
  int clean_code = -1;
  ASSERT_EQ(std::sscanf(clean.lines[0].c_str(), "ops %u code %d", &ops, &clean_code), 2);
  ASSERT_EQ(clean_code, 0);
  ASSERT_GT(ops, 0u);

  std::map<std::string, int> states;  // what the checks said, for the log
  for (uint64_t k = 1; k <= ops; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(ops));
    Restore("fixture");
    Outcome o = RunCase(st, k, fc.fault);
    ASSERT_TRUE(o.exited && o.exit_code == 255)
        << "no halt; said: " << (o.lines.empty() ? "" : o.lines.back());
    ASSERT_EQ(o.lines.size(), 5u);
    int dos = 0, code = 0;
    ASSERT_EQ(std::sscanf(o.lines[4].c_str(), "dos %d code %d", &dos, &code), 2);
    EXPECT_NE(dos, 0);
    // The subject names the file and the DOS error; the last line the same
    // error with its text.
    // (BUILD may name itself instead of a file.)
    const std::string& subject = o.lines[1];
    if (subject != "ERROR IN BUILD" || std::string(st.name) != "Build") {
      EXPECT_NE(subject.find("/DAT/SOST."), std::string::npos) << subject;
      EXPECT_TRUE(subject.ends_with(" :" + std::to_string(dos))) << subject << " / " << o.lines[2];
    }
    EXPECT_EQ(o.lines[3], "DOS ERROR :" + std::to_string(dos) + " " +
                              std::string(pc::DosErrorText(dos)));

    // Afterwards: open, BUILD when the checks ask for it, then all sound.
    std::vector<std::string> problems;
    int open_code = -1;
    try {
      DataFile probe(SostDecl());
      files::OPEN(probe);
      open_code = ERRORCODE();
      files::CLOSE(probe);
    } catch (const files::Halt& h) {
      // A key file cut short by the fault: OPEN halts on it. BUILD, which
      // opens the data file without its keys, still repairs it. (The
      // program ends after a halt; a fresh object stands for its next run.)
      problems.push_back("OPEN halts: " + h.lines[2]);
    }
    DataFile f(SostDecl());
    try {
      if (open_code >= 0) files::OPEN(f);
      if (open_code == files::kRebuildKeys || open_code == files::kInvalidKeyFile) {
        problems.push_back("OPEN posts " + std::to_string(open_code));
      } else if (open_code >= 0) {
        ASSERT_EQ(open_code, 0);
      }
      auto checks = files::CheckFiles(f);
      problems.insert(problems.end(), checks.begin(), checks.end());
      if (!problems.empty()) {
        for (const auto& p : problems) ++states[p];
        files::BUILD(f);
        ASSERT_TRUE(ERRORCODE() == 0 || ERRORCODE() == files::kDuplicate) << ERRORCODE();
      }
      EXPECT_EQ(files::CheckFiles(f), std::vector<std::string>{});
      EXPECT_EQ(Audit(f), std::vector<std::string>{});
      Records after = LiveRecords(f);
      auto allowed = st.allowed(before, target, buffer);
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), after), allowed.end())
          << "records lost or changed: " << after.size() << " live of " << before.size();
      files::CLOSE(f);
    } catch (const files::Halt& h) {
      ADD_FAILURE() << "reopening halts: " << h.lines[1] << " / " << h.lines[2];
    }
  }
  for (const auto& [what, n] : states)
    std::cout << "  " << st.name << "/" << fc.name << ": " << n << " x needed BUILD: " << what
              << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Statements, IoFault,
    ::testing::Combine(::testing::ValuesIn(Statements()),
                       ::testing::Values(FaultCase{"Eio", pc::DosFault::kEio},
                                         FaultCase{"DiskFull", pc::DosFault::kEnospc},
                                         FaultCase{"ShortWrite", pc::DosFault::kShortWrite})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace stress
