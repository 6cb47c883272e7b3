// KV's start-up on a data directory that a failure or another account left:
// a disk that fills up while the first start creates the files, and a key
// file rebuilt by one account before another account starts.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/dos_file.h"
#include "tutor/files/check.h"
#include "tutor/files/stress/test/kv_start.h"

namespace stress {
namespace {

namespace fs = std::filesystem;

// What the start shows at its first wait for a key.
bool AtTheMenu(const std::vector<std::string>& rows) {
  bool menu = false;
  for (const std::string& row : rows) {
    if (row.find("Program Halt") != std::string::npos || row.find("Cannot ") != std::string::npos) return false;
    menu = menu || row.find("ВЫХОД В DOS") != std::string::npos;
  }
  return menu;
}

std::vector<std::string> Problems() {
  std::vector<std::string> out;
  for (files::DataFile* f : shell::OpeningOrder())
    for (const std::string& line : files::CheckFiles(*f)) out.push_back(line);
  return out;
}

using StartUp = KvStart;

// The recipe: the disk fills up at a write of the first start, which
// creates the ten files. That start halts (disk full); no file is left cut
// short (a 0-byte REZR.DAT made every later start halt with 36), so the
// next start, with room again, creates what is missing and reaches the menu.
TEST_F(StartUp, ADiskFullWhileTheFilesAreCreatedLeavesNothingTheNextStartCannotMend) {
  bool completed = false;
  int halted = 0;
  for (uint64_t k = 1; !completed && k < 80; ++k) {
    SCOPED_TRACE("disk full from write " + std::to_string(k));
    for (const auto& e : fs::directory_iterator("DAT")) fs::remove(e.path());
    pc::InjectDosFault(k, pc::DosFault::kEnospc, true, pc::DosFaultCount::kWrites);
    EXPECT_EQ(Start(), -1);
    pc::ClearDosFaults();
    completed = AtTheMenu(waiting);
    if (!completed) {
      ++halted;
      EXPECT_TRUE(Shows("Program Halt"));
      EXPECT_TRUE(Shows("DISK FULL")) << "the report names the cause";
    }
    shell::CloseAllFiles();
    for (const auto& e : fs::directory_iterator("DAT"))
      EXPECT_EQ(e.path().extension().string().find('$'), std::string::npos) << e.path() << " left behind";
    EXPECT_EQ(Start(), -1);
    EXPECT_TRUE(AtTheMenu(waiting)) << "the next start does not reach the menu";
    shell::CloseAllFiles();
    EXPECT_EQ(Problems(), std::vector<std::string>{});
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(halted, 10);
}

// Runs a start of KV as an account of its own (uid, with the shared group
// as its only other group, umask 022) in a forked process; true when it
// reached the menu.
bool StartsAs(uid_t uid, gid_t shared, const std::function<int()>& start,
              const std::function<std::vector<std::string>()>& screen) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const gid_t groups[] = {shared};
    if (setgroups(1, groups) != 0 || setgid(uid) != 0 || setuid(uid) != 0) ::_exit(3);
    umask(022);
    const int code = start();
    const bool menu = code == -1 && AtTheMenu(screen());
    shell::CloseAllFiles();
    ::_exit(menu ? 0 : 1);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Two accounts share DAT through a group and a setgid directory, each with
// the umask that gives others no write access. The first one's start
// creates the files, its next start rebuilds the keys of SOST (a key file
// was missing); then the second account starts, and every file it needs
// to write it may write.
TEST_F(StartUp, TheSecondAccountStartsAfterTheFirstRebuiltAKeyFile) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as two accounts needs root (setuid); not run";
  constexpr gid_t kShared = 61000;
  constexpr uid_t kFirst = 61001, kSecond = 61002;
  for (const std::string& d : {dir_.path(), dir_.path() + "/DAT"}) {
    ASSERT_EQ(chown(d.c_str(), 0, kShared), 0);
    ASSERT_EQ(chmod(d.c_str(), 02770), 0);
  }
  auto start = [this] { return Start(); };
  auto screen = [this] { return waiting; };
  ASSERT_TRUE(StartsAs(kFirst, kShared, start, screen)) << "the first start";
  ASSERT_TRUE(fs::remove("DAT/SOST.K02"));
  ASSERT_TRUE(StartsAs(kFirst, kShared, start, screen)) << "the start that rebuilds";
  struct stat st;
  ASSERT_EQ(stat("DAT/SOST.K02", &st), 0);
  EXPECT_EQ(st.st_uid, kFirst);
  EXPECT_TRUE(StartsAs(kSecond, kShared, start, screen)) << "the second account cannot start KV";
  for (const auto& e : fs::directory_iterator("DAT")) {
    ASSERT_EQ(stat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u) << e.path();
    EXPECT_EQ(st.st_gid, kShared) << e.path();
  }
}

}  // namespace
}  // namespace stress
