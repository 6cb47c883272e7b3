// Replacing the catalogue of a data directory that a school uses: the new
// files arrive whole or not at all, whatever cuts the update off, and the
// groups, pupils and results stay byte for byte as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "material/compiler.h"
#include "material/in_directory.h"
#include "material/install.h"
#include "material/write.h"
#include "pc/dos_file.h"
#include "pc/headless.h"
#include "pc/test/case_print.h"
#include "tutor/data/files.h"

namespace material {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // name -> bytes

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool IsSchoolFile(const std::string& name) {
  for (const char* stem : {"GRUP.", "SOST.", "REZR.", "REZ1."})
    if (name.rfind(stem, 0) == 0) return true;
  return false;
}

// The regular files directly in `dir`, the school's own or the others.
Files Read(const fs::path& dir, bool school) {
  Files out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && IsSchoolFile(e.path().filename()) == school)
      out[e.path().filename()] = Bytes(e.path());
  return out;
}

// The names of the files in which a and b differ ("" when they are equal),
// so that a failure names files instead of printing their bytes.
std::string Differ(const Files& a, const Files& b) {
  std::string out;
  auto add = [&](const std::string& name) { out += (out.empty() ? "" : " ") + name; };
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) add(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) add(name);
  return out;
}

void Write(const fs::path& dir, const Files& files) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && !IsSchoolFile(e.path().filename())) fs::remove(e.path());
  for (const auto& [name, bytes] : files) std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Two exercises of one sub-topic; the new catalogue lacks the second one
// and the first task of the first one.
const char kTopic[] = R"(
[topic]
number = 3
name = "Тема"
[[subtopic]]
number = 301
name = "Раздел"
[[subtopic.exercise]]
number = 30101
name = "Первое"
use = "both"
[[subtopic.exercise.task]]
number = 3010101
kind = "letters"
title = "Вставьте буквы"
rules = [301]
text = "в{о}да"
[[subtopic.exercise.task]]
number = 3010102
kind = "letters"
title = "Вставьте буквы"
rules = [301]
text = "л{е}с"
[[subtopic.exercise]]
number = 30102
name = "Второе"
use = "test"
[[subtopic.exercise.task]]
number = 3010201
kind = "letters"
title = "Вставьте буквы"
rules = [301]
text = "г{о}ра"
)";

const char kRules[] = R"(
[[page]]
number = 301
colour = "15/1"
text = "{14 Правило}"
)";

constexpr int32_t kGoneExercise = 30102;
constexpr int32_t kGoneTask = 3010101;
constexpr int32_t kKeptTask = 3010102;

class CatalogueUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kvmat_update_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    Report report;
    Compiler c(&report);
    c.TopicFile("t.toml", kTopic);
    c.RulesFile("r.toml", kRules);
    c.TitlesFile("titles.toml", "lines = [\"ТЕМЫ\"]");
    Catalogue older = c.Finish();
    ASSERT_TRUE(report.Ok()) << report.Messages()[0];
    Catalogue newer = older;
    std::erase_if(newer.tasks, [](const Task& t) {
      return t.ku == kGoneExercise || t.kz == kGoneTask;
    });
    std::erase_if(newer.exercises, [](const Exercise& e) { return e.ku == kGoneExercise; });
    std::string error;
    ASSERT_TRUE(WriteCatalogue(older, dat(), &error)) << error;
    ASSERT_TRUE(WriteCatalogue(newer, new_dat(), &error)) << error;
    MakeSchoolFiles();
    old_ = Read(dat(), false);
    new_ = Read(new_dat(), false);
    school_ = Read(dat(), true);
    ASSERT_EQ(school_.size(), 4u + 1 + 4 + 4 + 1);  // data files and keys
    ASSERT_NE(Differ(old_, new_), "");
  }
  void TearDown() override {
    pc::ClearDosFaults();
    SetInstallStepHook(nullptr);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path dat() const { return root_ / "school" / "DAT"; }
  fs::path new_dat() const { return root_ / "new" / "DAT"; }

  // One group, one pupil, three results: of a task that stays, of the
  // task that goes and of the exercise that goes; and one review summary.
  void MakeSchoolFiles() {
    InDirectory here(root_ / "school");
    using namespace data;
    files::CREATE(GRU);
    GRU.ClearRecord();
    GRU.KG = 1;
    GRU.GR = "5А";
    files::ADD(GRU);
    files::CREATE(SOS);
    SOS.ClearRecord();
    SOS.KG = 1;
    SOS.KC = 1;
    SOS.FIO = "Иванов Иван";
    files::ADD(SOS);
    files::CREATE(REZ);
    for (auto [ku, kz] : {std::pair{30101, kKeptTask}, std::pair{30101, kGoneTask},
                          std::pair{kGoneExercise, 3010201}}) {
      REZ.ClearRecord();
      REZ.KC = 1;
      REZ.KU = ku;
      REZ.KZ = kz;
      REZ.DATA = 1092024;
      files::ADD(REZ);
      ASSERT_EQ(files::ERRORCODE(), 0);
    }
    files::CREATE(REE);
    REE.ClearRecord();
    REE.KU = 30101;
    files::ADD(REE);
    for (files::DataFile* f : {static_cast<files::DataFile*>(&GRU),
                               static_cast<files::DataFile*>(&SOS),
                               static_cast<files::DataFile*>(&REZ),
                               static_cast<files::DataFile*>(&REE)})
      files::CLOSE(*f);
  }

  // The catalogue is exactly the old or the new one, the school's files
  // are as they were and no stage is left.
  void ExpectWhole(const std::string& when) {
    Files now = Read(dat(), false);
    EXPECT_TRUE(now == old_ || now == new_)
        << when << ": a mixed or damaged catalogue; not the old: " << Differ(now, old_)
        << "; not the new: " << Differ(now, new_);
    EXPECT_EQ(Differ(Read(dat(), true), school_), "") << when;
    EXPECT_FALSE(fs::exists(dat() / "KVMAT.NEW")) << when;
  }

  pc::Headless machine_;
  fs::path root_;
  Files old_, new_, school_;
};

TEST_F(CatalogueUpdate, ReplacesTheCatalogueKeepsTheSchoolsFilesAndNamesOrphanedResults) {
  ASSERT_EQ(::chmod((dat() / "TEMA.DAT").c_str(), 0640), 0);
  // A key file that the old catalogue lacks takes its data file's mode.
  ASSERT_TRUE(fs::remove(dat() / "TEMA.K01"));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((dat() / "ZAD.DAT").c_str(), static_cast<uid_t>(-1), 4242), 0);
  }

  InstallResult r = InstallCatalogue(dat(), CopyCatalogueFrom(new_dat()));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Differ(Read(dat(), false), new_), "");
  EXPECT_EQ(Differ(Read(dat(), true), school_), "");
  EXPECT_FALSE(fs::exists(dat() / "KVMAT.NEW"));

  struct stat st;
  ASSERT_EQ(::stat((dat() / "TEMA.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file's mode";
  ASSERT_EQ(::stat((dat() / "TEMA.K01").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "a new key file takes its data file's mode";
  if (root) {
    ASSERT_EQ(::stat((dat() / "ZAD.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, 4242u) << "the replaced file's group";
  }

  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_EQ(r.warnings[0], "1 stored result names exercise 30102, which the new catalogue does "
                          "not have");
  EXPECT_EQ(r.warnings[1], "1 stored result of exercise 30101 names task 3010101, which the new "
                          "catalogue does not have");

  // Once more from the same files: nothing is lost, nothing to warn about
  // beyond the same results.
  r = InstallCatalogue(dat(), CopyCatalogueFrom(new_dat()));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Differ(Read(dat(), false), new_), "");
}

TEST_F(CatalogueUpdate, CatalogueFilesInAnotherLetterCaseAreReplacedNotDoubled) {
  fs::rename(dat() / "UPR.DAT", dat() / "upr.dat");
  fs::rename(dat() / "UPR.K02", dat() / "Upr.k02");
  InstallResult r = InstallCatalogue(dat(), CopyCatalogueFrom(new_dat()));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(fs::exists(dat() / "UPR.DAT"));
  EXPECT_EQ(Bytes(dat() / "upr.dat"), new_["UPR.DAT"]);
  EXPECT_EQ(Bytes(dat() / "Upr.k02"), new_["UPR.K02"]);
}

TEST_F(CatalogueUpdate, RefusedWhileAKvHasTheDirectoryOpen) {
  // Another workstation's kv, as it opens its files at start-up.
  for (files::DataFile* held : {static_cast<files::DataFile*>(&data::GRU),
                                static_cast<files::DataFile*>(&data::TEM)}) {
    {
      InDirectory here(root_ / "school");
      files::SHARE(*held);
      ASSERT_EQ(files::ERRORCODE(), 0);
    }
    InstallResult r = InstallCatalogue(dat(), CopyCatalogueFrom(new_dat()));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.in_use);
    EXPECT_NE(r.error.find("while kv has the data directory open"), std::string::npos) << r.error;
    EXPECT_EQ(Differ(Read(dat(), false), old_), "");
    EXPECT_FALSE(fs::exists(dat() / "KVMAT.NEW"));
    files::CLOSE(*held);
  }
  InstallResult r = InstallCatalogue(dat(), CopyCatalogueFrom(new_dat()));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Differ(Read(dat(), false), new_), "");
}

TEST_F(CatalogueUpdate, AKvStartingDuringTheUpdateIsRefusedAtItsFiles) {
  bool tried = false;
  SetInstallStepHook([&] {
    if (tried) return;
    tried = true;
    InDirectory here(root_ / "school");
    files::SHARE(data::GRU);
    // Read/write use is refused; kv's start-up stops on anything but 0.
    EXPECT_EQ(files::ERRORCODE(), files::kReadOnly) << "a kv opening GRUP while the update runs";
    files::CLOSE(data::GRU);
  });
  InstallResult r = InstallCatalogue(dat(), CopyCatalogueFrom(new_dat()));
  EXPECT_TRUE(tried);
  ASSERT_TRUE(r.ok) << r.error;
}

// A full disk, an I/O error or a short write at each read, write and
// flush of the update in turn, until it gets through.
struct Fault {
  const char* name;
  pc::DosFault fault;
  bool sticky;
};

void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name << ": " << pc::test::FaultName(f.fault) << (f.sticky ? " from then on" : " once");
}

class CatalogueUpdateFaults : public CatalogueUpdate,
                              public ::testing::WithParamInterface<Fault> {};

TEST_P(CatalogueUpdateFaults, LeaveTheOldCatalogueOrTheNewOneWhole) {
  // A clean run's reads, writes and flushes bound the faults to inject.
  const uint64_t before = pc::DosIoCount();
  ASSERT_TRUE(InstallCatalogue(dat(), CopyCatalogueFrom(new_dat())).ok);
  const uint64_t n = pc::DosIoCount() - before;
  int failures = 0;
  for (uint64_t k = 1; k <= n; ++k) {
    Write(dat(), old_);
    pc::InjectDosFault(k, GetParam().fault, GetParam().sticky);
    InstallResult r = InstallCatalogue(dat(), CopyCatalogueFrom(new_dat()));
    pc::ClearDosFaults();
    const std::string when = "fault at I/O " + std::to_string(k) + " of " + std::to_string(n);
    if (r.ok) {
      EXPECT_EQ(Differ(Read(dat(), false), new_), "") << when;
    } else {
      ++failures;
      EXPECT_FALSE(r.error.empty()) << when;
      EXPECT_EQ(Differ(Read(dat(), false), old_), "") << when << ": " << r.error;
    }
    ExpectWhole(when);
  }
  // At least one failure per file copied (its read, write or flush).
  EXPECT_GE(failures, 19);
}

INSTANTIATE_TEST_SUITE_P(
    EveryIo, CatalogueUpdateFaults,
    ::testing::Values(Fault{"DiskFull", pc::DosFault::kEnospc, true},
                      Fault{"IoError", pc::DosFault::kEio, false},
                      Fault{"ShortWrite", pc::DosFault::kShortWrite, false}),
    pc::test::CaseName());

// The update killed after each file staged, after its commit point and
// after each rename; the next update (or kvmat resume) then leaves the old
// catalogue or the new one, whole.
TEST_F(CatalogueUpdate, KilledAtEveryStepLeavesTheOldCatalogueOrTheNewOne) {
  int kills = 0, rolled_forward = 0;
  bool done = false;
  for (int k = 1; k < 1000 && !done; ++k) {
    Write(dat(), old_);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int step = 0;
      SetInstallStepHook([&] {
        if (++step == k) _exit(99);
      });
      _exit(InstallCatalogue(dat(), CopyCatalogueFrom(new_dat())).ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string when = "killed at step " + std::to_string(k);
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(Differ(Read(dat(), false), new_), "") << when;
      done = true;
      continue;
    }
    ASSERT_EQ(WEXITSTATUS(status), 99) << when;
    ++kills;
    const bool committed = fs::exists(dat() / "KVMAT.NEW" / "READY");
    // Before the commit point the old catalogue is untouched; once every
    // file has moved the new one is whole even before the stage is gone.
    if (!committed) {
      Files now = Read(dat(), false);
      EXPECT_TRUE(now == old_ || now == new_) << when << ": " << Differ(now, old_);
    }
    rolled_forward += committed;
    // The one after it: kvmat resume, or the next update.
    InstallResult r = k % 2 ? ResumeInstall(dat())
                            : InstallCatalogue(dat(), CopyCatalogueFrom(new_dat()));
    ASSERT_TRUE(r.ok) << when << ": " << r.error;
    ExpectWhole(when);
    if (committed || k % 2 == 0) {
      EXPECT_EQ(Differ(Read(dat(), false), new_), "") << when;
    }
  }
  EXPECT_TRUE(done);
  EXPECT_GT(kills, 30);
  EXPECT_GT(rolled_forward, 15);
}

}  // namespace
}  // namespace material
