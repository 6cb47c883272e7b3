// A workstation that dies in the middle of a key-node split leaves the
// changing mark in the key file; the next start-up of KV finds it when it
// opens the file (under the header lock), rebuilds the keys and goes on to
// the main menu.
//
// The workstation is a forked process whose every file operation fails
// from the k-th on, and which then ends at once (_exit, no close): what it
// wrote up to there stays, as after kill -9. k runs over every operation of
// one ADD that splits nodes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "pc/dos_file.h"
#include "pc/keys.h"
#include "tutor/data/files.h"
#include "tutor/files/check.h"
#include "tutor/files/detail/format.h"
#include "tutor/files/stress/test/kv_start.h"
#include "tutor/files/stress/test_files.h"

namespace stress {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

using CrashMark = KvStart;

constexpr int kPupils = 41;  // fills the one leaf of SOST.K01 (41 entries)

void AddPupil(files::DataFile& f, int kc) {
  f.ClearRecord();
  SetLong(f, "KG", 1);
  SetLong(f, "KC", kc);
  SetStr(f, "FIO", "PUPIL " + std::to_string(kc));
  files::ADD(f);
}

TEST_F(CrashMark, StartUpRebuildsTheKeysOfAWorkstationThatDiedInASplit) {
  using pc::key::kEnd;
  using pc::key::kEnter;
  using pc::key::kEsc;
  ASSERT_EQ(Start({kEsc, kEnd, kEnter}), 0);  // first start: the ten files
  {
    files::DataFile sost(SostDecl());
    files::SHARE(sost);
    ASSERT_EQ(files::ERRORCODE(), 0);
    for (int kc = 1; kc <= kPupils; ++kc) AddPupil(sost, kc);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator("DAT"))
    if (e.path().stem() == "SOST") before[e.path().string()] = Bytes(e.path());

  int marked = 0;
  bool completed = false;
  for (uint64_t k = 1; !completed && k < 80; ++k) {
    SCOPED_TRACE("died at operation " + std::to_string(k));
    for (const auto& [path, bytes] : before) Put(path, bytes);
    Workstations ws;
    ws.Start([k](Channel&) -> int {
      files::DataFile f(SostDecl());
      files::SHARE(f);
      if (files::ERRORCODE() != 0) ::_exit(3);
      pc::InjectDosFault(k, pc::DosFault::kEio, true);
      try {
        AddPupil(f, kPupils + 1);  // splits the leaf of K01 and adds a root
      } catch (const files::Halt&) {
        ::_exit(255);
      }
      ::_exit(0);
    });
    std::vector<Outcome> out = ws.Finish();
    ASSERT_TRUE(out[0].exited);
    ASSERT_TRUE(out[0].exit_code == 0 || out[0].exit_code == 255) << out[0].exit_code;
    completed = out[0].exit_code == 0;

    bool mark = false;
    for (const auto& [path, bytes] : before)
      if (path.find(".K") != std::string::npos) mark = mark || Bytes(path).at(files::format::kKhMark) != 0;
    marked += mark;

    EXPECT_EQ(Start(), -1) << "the start-up goes on to the menu";
    shell::CloseAllFiles();
    for (const auto& [path, bytes] : before)
      if (path.find(".K") != std::string::npos) {
        EXPECT_EQ(Bytes(path).at(files::format::kKhMark), 0) << path;
      }
    files::DataFile after(SostDecl());
    if (mark) {
      // Rebuilt: sound in every respect.
      EXPECT_EQ(files::CheckFiles(after), std::vector<std::string>{});
    } else {
      // Died before a key's mark or after its last write: the trees are
      // whole, at most without the entries of the unacknowledged record,
      // which readers pass over.
      for (const std::string& line : files::CheckFiles(after))
        EXPECT_NE(line.find("entries disagree with the records: 1 missing, 0 without"), std::string::npos) << line;
    }
    files::SHARE(after);
    EXPECT_EQ(files::ERRORCODE(), 0);
    for (int kc = 1; kc <= kPupils; ++kc) {
      after.ClearRecord();
      SetLong(after, "KC", kc);
      files::GET(after, files::Key(after, "SOSKC"));
      EXPECT_EQ(files::ERRORCODE(), 0) << "pupil " << kc;
    }
    if (mark) {
      EXPECT_EQ(Audit(after), std::vector<std::string>{});
    }
  }
  EXPECT_TRUE(completed) << "the ADD never got through";
  EXPECT_GT(marked, 2) << "no death among the node writes";
}

}  // namespace
}  // namespace stress
