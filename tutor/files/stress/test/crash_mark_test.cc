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
#include "pc/headless.h"
#include "pc/keys.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/files/check.h"
#include "tutor/files/format.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"
#include "tutor/screen/ops.h"
#include "tutor/shell/program.h"
#include "tutor/shell/ten_files.h"

namespace stress {
namespace {

namespace fs = std::filesystem;

// Thrown by the key script when it runs dry: the program waits in its menu.
struct Waiting {};

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class CrashMark : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("DAT");
    const char* comspec = std::getenv("COMSPEC");
    had_comspec_ = comspec != nullptr;
    if (comspec) old_comspec_ = comspec;
    setenv("COMSPEC", "/bin/true", 1);  // the outside programs end at once
  }
  void TearDown() override {
    shell::CloseAllFiles();
    if (had_comspec_) setenv("COMSPEC", old_comspec_.c_str(), 1);
    else unsetenv("COMSPEC");
  }
  // Starts KV as a fresh program; -1 when it reached a wait for a key.
  int Start(std::vector<int> keys = {}) {
    screen::ResetState();
    data::ResetProgramState();
    for (files::DataFile* f : shell::OpeningOrder()) f->ClearRecord();
    h_.keyboard.keys.clear();
    h_.keyboard.on_idle = [] { throw Waiting{}; };
    for (int k : keys) h_.keyboard.Push(k);
    try {
      return shell::RunProgram();
    } catch (const Waiting&) {
      return -1;
    }
  }
  pc::Headless h_;
  TempDir dir_;
  bool had_comspec_ = false;
  std::string old_comspec_;
};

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
