#include "pc/dos_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace pc {
namespace {

// Runs each test in a fresh temporary current directory.
class DosFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and dir_ is
    // taken from it afterwards.
    char tmpl[] = "/tmp/dosfile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(getcwd(old_, sizeof old_), old_);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // A persistent fault would otherwise reach into the next test, since it is not tied to one
    // DosFile.
    ClearDosFaults();
    // The old directory is restored before the delete, so the process does not stay in a directory
    // that no longer exists.
    ASSERT_EQ(chdir(old_), 0);
    std::string cmd = "rm -rf " + dir_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string dir_;
  char old_[4096];
};

TEST_F(DosFileTest, NamesMapToHostPathsFindingOtherLetterCase) {
  ASSERT_EQ(mkdir("dat", 0777), 0);
  DosFile f;
  ASSERT_EQ(f.Create("dat\\tema.dat", DosShare::kDenyNone), 0);
  f.Close();
  // Both parts of the name are matched without regard to case: DAT finds dat and TEMA.DAT finds
  // tema.dat. The path comes back in the host's spelling.
  EXPECT_EQ(HostPath("DAT\\TEMA.DAT"), dir_ + "/dat/tema.dat");
  EXPECT_TRUE(DosExists("DAT\\TEMA.DAT"));
  // A new file keeps the spelling it is given.
  ASSERT_EQ(f.Create("DAT\\NEW.DAT", DosShare::kDenyNone), 0);
  EXPECT_EQ(f.path(), dir_ + "/dat/NEW.DAT");
}

TEST_F(DosFileTest, OpenErrorsAreDosNumbers) {
  DosFile f;
  EXPECT_EQ(f.Open("MISSING.DAT", DosAccess::kRead, DosShare::kDenyNone), dos_error::kFileNotFound);
  EXPECT_EQ(f.Open("NODIR\\X.DAT", DosAccess::kRead, DosShare::kDenyNone), dos_error::kPathNotFound);
  EXPECT_EQ(LastDosError(), dos_error::kPathNotFound);
  ASSERT_EQ(mkdir("D", 0777), 0);
  EXPECT_EQ(f.Open("D", DosAccess::kRead, DosShare::kDenyNone), dos_error::kAccessDenied);
  EXPECT_EQ(f.Create("NODIR\\X.DAT", DosShare::kDenyNone), dos_error::kPathNotFound);
}

// Files made in a shared data directory take the mode and the group of the
// data file they belong to, or of the directory for a new one, whatever
// the umask of the account that makes them.
TEST_F(DosFileTest, MadeFilesTakeTheModeOfTheirDataFileOrDirectory) {
  const mode_t old_mask = umask(077);
  ASSERT_EQ(mkdir("SHARED", 02770), 0);
  ASSERT_EQ(chmod("SHARED", 02770), 0);  // the umask spared no bit
  const std::string data = dir_ + "/SHARED/A.DAT";
  struct stat st;
  // A new data file: the directory's read and write bits.
  DosFile f;
  ASSERT_EQ(f.Create("SHARED\\A.DAT", DosShare::kDenyNone, data), 0);
  ASSERT_EQ(stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  // A file of that data file, which now carries other bits and a group.
  ASSERT_EQ(chmod(data.c_str(), 0664), 0);
  const gid_t group = getegid() == 0 ? 4242 : getegid();
  if (getegid() == 0) {
    ASSERT_EQ(chown(data.c_str(), static_cast<uid_t>(-1), group), 0);
  }
  DosFile key;
  ASSERT_EQ(key.Create("SHARED\\A.K01", DosShare::kDenyNone, data), 0);
  ASSERT_EQ(stat((dir_ + "/SHARED/A.K01").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(st.st_gid, group);
  // Without a data file to follow, the system's mode and the umask stand.
  DosFile plain;
  ASSERT_EQ(plain.Create("SHARED\\B.TXT", DosShare::kDenyNone), 0);
  ASSERT_EQ(stat((dir_ + "/SHARED/B.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  umask(old_mask);
}

TEST_F(DosFileTest, ErrnoTable) {
  // The operation matters as well as errno: EIO becomes 29 for a write but 30 for a read.
  struct Case { int err; DosOp op; int dos; } cases[] = {
      {ENOENT, DosOp::kOpen, 2}, {ENOTDIR, DosOp::kOpen, 3}, {EMFILE, DosOp::kOpen, 4},
      {EACCES, DosOp::kOpen, 5}, {EBADF, DosOp::kRead, 6},   {EIO, DosOp::kWrite, 29},
      {EIO, DosOp::kRead, 30},   {ENOSPC, DosOp::kWrite, 39}, {EAGAIN, DosOp::kOther, 33},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err, c.op), c.dos) << c.err;
  EXPECT_EQ(DosErrorText(5), "ACCESS DENIED");
  EXPECT_EQ(DosErrorText(0), "");
}

TEST_F(DosFileTest, ReadWriteTruncateSize) {
  DosFile f;
  ASSERT_EQ(f.Create("A.DAT", DosShare::kDenyNone), 0);
  // Writing 3 bytes at offset 10 of an empty file extends it to 13 bytes.
  ASSERT_EQ(f.WriteAt(10, "abc", 3), 0);
  uint64_t size = 0;
  ASSERT_EQ(f.Size(&size), 0);
  EXPECT_EQ(size, 13u);
  char buf[8];
  std::size_t got = 0;
  // Only bytes 11 and 12 remain before the end at 13, so a read of 8 succeeds with a count of 2
  // rather than failing.
  ASSERT_EQ(f.ReadAt(11, buf, 8, &got), 0);
  EXPECT_EQ(got, 2u);  // short at the end
  EXPECT_EQ(std::string(buf, 2), "bc");
  ASSERT_EQ(f.Truncate(4), 0);
  ASSERT_EQ(f.Size(&size), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(f.Commit(), 0);
}

TEST_F(DosFileTest, SharingModesBetweenOpens) {
  DosFile c;
  ASSERT_EQ(c.Create("S.DAT", DosShare::kDenyNone), 0);
  c.Close();
  // The first open uses a1 and s1, the second a2 and s2, and `want` is the second one's result.
  // The check works both ways: a new access must suit the share mode already held, and a new share
  // mode must suit the access already held. In the fifth row the second open only reads, yet gets
  // 5 because it denies writing to a first open that can write.
  struct Case {
    DosAccess a1; DosShare s1; DosAccess a2; DosShare s2; int want;
  } cases[] = {
      {DosAccess::kReadWrite, DosShare::kDenyNone, DosAccess::kReadWrite, DosShare::kDenyNone, 0},
      {DosAccess::kReadWrite, DosShare::kDenyWrite, DosAccess::kReadWrite, DosShare::kDenyNone, 5},
      {DosAccess::kReadWrite, DosShare::kDenyWrite, DosAccess::kRead, DosShare::kDenyNone, 0},
      {DosAccess::kReadWrite, DosShare::kDenyNone, DosAccess::kReadWrite, DosShare::kDenyWrite, 5},
      {DosAccess::kReadWrite, DosShare::kDenyNone, DosAccess::kRead, DosShare::kDenyWrite, 5},
      {DosAccess::kRead, DosShare::kDenyWrite, DosAccess::kRead, DosShare::kDenyWrite, 0},
      {DosAccess::kRead, DosShare::kDenyWrite, DosAccess::kReadWrite, DosShare::kDenyNone, 5},
  };
  int i = 0;
  for (const Case& k : cases) {
    // Declared inside the loop so that both files are closed before the next row; an open left
    // over would affect its sharing result.
    DosFile a, b;
    ASSERT_EQ(a.Open("S.DAT", k.a1, k.s1), 0) << i;
    EXPECT_EQ(b.Open("S.DAT", k.a2, k.s2), k.want) << i;
    ++i;
  }
  // A refused create leaves the file as it was.
  DosFile w, x;
  ASSERT_EQ(w.Open("S.DAT", DosAccess::kReadWrite, DosShare::kDenyWrite), 0);
  ASSERT_EQ(w.WriteAt(0, "keep", 4), 0);
  // Create would empty the file, so the sharing check has to come before any truncation; the 4
  // bytes of "keep" must survive.
  EXPECT_EQ(x.Create("S.DAT", DosShare::kDenyNone), 5);
  uint64_t size = 0;
  ASSERT_EQ(w.Size(&size), 0);
  EXPECT_EQ(size, 4u);
}

// Plain POSIX record locks belong to the process: two opens within it would not exclude each
// other, and closing any descriptor of the file would drop them. Both effects are ruled out here.
TEST_F(DosFileTest, RegionLocksExcludeOtherOpensOfTheSameProcess) {
  DosFile a, b;
  ASSERT_EQ(a.Create("L.DAT", DosShare::kDenyNone), 0);
  ASSERT_EQ(b.Open("L.DAT", DosAccess::kReadWrite, DosShare::kDenyNone), 0);
  ASSERT_EQ(a.TryLock(0, 1), 0);
  EXPECT_EQ(b.TryLock(0, 1), dos_error::kLockViolation);
  EXPECT_TRUE(b.OtherHoldsLock(0));
  EXPECT_FALSE(a.OtherHoldsLock(0));
  {
    // Another descriptor of the file closing does not drop a's lock.
    DosFile c;
    ASSERT_EQ(c.Open("L.DAT", DosAccess::kRead, DosShare::kDenyNone), 0);
  }
  EXPECT_EQ(b.TryLock(0, 1), dos_error::kLockViolation);
  ASSERT_EQ(a.Unlock(0, 1), 0);
  EXPECT_EQ(b.TryLock(0, 1), 0);
}

TEST_F(DosFileTest, InjectedFaultsHitTheKthOperation) {
  DosFile f;
  ASSERT_EQ(f.Create("F.DAT", DosShare::kDenyNone), 0);
  InjectDosFault(2, DosFault::kEio);
  EXPECT_EQ(f.WriteAt(0, "abcd", 4), 0);
  EXPECT_EQ(f.WriteAt(0, "abcd", 4), dos_error::kWriteFault);
  EXPECT_EQ(f.WriteAt(0, "abcd", 4), 0);
  InjectDosFault(1, DosFault::kShortWrite);
  EXPECT_EQ(f.WriteAt(4, "wxyz", 4), dos_error::kDiskFull);
  uint64_t size = 0;
  ASSERT_EQ(f.Size(&size), 0);
  EXPECT_EQ(size, 6u);  // half of the write reached the file
  InjectDosFault(1, DosFault::kEnospc, true);
  char buf[4];
  std::size_t got;
  EXPECT_EQ(f.ReadAt(0, buf, 4, &got), dos_error::kDiskFull);
  EXPECT_EQ(f.Commit(), dos_error::kDiskFull);
  ClearDosFaults();
  EXPECT_EQ(f.Commit(), 0);
  // Counted over writes alone: the reads between them do not move it.
  InjectDosFault(2, DosFault::kEio, true, DosFaultCount::kWrites);
  EXPECT_EQ(f.ReadAt(0, buf, 4, &got), 0);
  EXPECT_EQ(f.WriteAt(0, "abcd", 4), 0);
  EXPECT_EQ(f.ReadAt(0, buf, 4, &got), 0);
  EXPECT_EQ(f.ReadAt(0, buf, 4, &got), 0);
  EXPECT_EQ(f.WriteAt(0, "abcd", 4), dos_error::kWriteFault);
  EXPECT_EQ(f.ReadAt(0, buf, 4, &got), dos_error::kReadFault);  // sticky: everything after it
  ClearDosFaults();
  EXPECT_EQ(f.ReadAt(0, buf, 4, &got), 0);
}

}  // namespace
}  // namespace pc
