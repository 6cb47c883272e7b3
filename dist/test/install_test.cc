// KV as a school installs it: `cmake --install` into a fresh prefix, kv
// started from there by kvstart on a new data directory (in a
// pseudo-terminal, up to the main menu and out again), a second start that
// keeps what the directory has, and the .deb's contents and dependencies.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/test/pty_vterm.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a command line built only from the test's own paths; its output
// goes to `log`. The exit status.
int Shell(const std::string& command, const fs::path& log) {
  return std::system((command + " >'" + log.string() + "' 2>&1").c_str());
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

const char* const kCatalogue[] = {"TEMA", "PTEMA", "UPR", "ZAD", "PRAV", "ZAGOLOVK"};

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv-install-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // kvstart from the prefix with nothing of the build on PATH; ends kv from
  // its main menu through the exit confirmation.
  void StartToTheMenuAndOut(const fs::path& prefix, const fs::path& school) {
    StartToTheMenuAndOutBy(prefix / "bin" / "kvstart", school);
  }
  void StartToTheMenuAndOutBy(const fs::path& kvstart, const fs::path& school) {
    pc::PtyTerminal term;
    ASSERT_TRUE(term.Start({kvstart.string(), school.string()},
                           {.dir = root_.string(),
                            .set = {{"PATH", "/usr/bin:/bin"},
                                    {"KV_TITLE_FAST", "1"},
                                    {"KV_SOUND", "off"},
                                    {"KV_ALLOW_ROOT", "1"}},
                            .unset = {"COMSPEC", "KV_VIDEO_FD", "COLORTERM", "XDG_DATA_HOME"}}));
    // The title program, found beside kv; a key ends it.
    ASSERT_TRUE(term.WaitFor([&] { return term.Row(21).find("Телефон") != std::string::npos; },
                             20000))
        << term.Row(21);
    term.Send("q");
    ASSERT_TRUE(term.WaitForText(10, 31, "     УПРАЖНЕНИЯ    ", 10000)) << term.Row(10);
    // The shipped titles: line 9 over the main menu.
    EXPECT_NE(term.Row(6).find("РУССКИЙ ЯЗЫК"), std::string::npos) << term.Row(6);
    term.Send("\x1c");  // Ctrl+\, the fallback of Ctrl+Esc: the exit confirmation
    ASSERT_TRUE(term.WaitForText(23, 43, "     ВЫХОД В DOS     ", 3000)) << term.Row(23);
    term.Send("\x1b[C");
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(5000), pc::ExitCode(0));
  }

  fs::path root_;
};

TEST_F(Installed, IntoAPrefixAndStartedOnANewDataDirectory) {
  const fs::path prefix = root_ / "prefix";
  ASSERT_EQ(Shell(Quoted(KV_CMAKE) + " --install " + Quoted(KV_BUILD_DIR) + " --prefix " +
                    Quoted(prefix),
                root_ / "install.log"),
            0)
      << Bytes(root_ / "install.log");

  for (const char* program : {"kv", "xqprun", "pcxshow", "kvmat", "kvstart"})
    EXPECT_EQ(access((prefix / "bin" / program).c_str(), X_OK), 0) << program;
  const fs::path share = prefix / "share" / "kv";
  const fs::path built = fs::path(KV_BUILD_DIR) / "material";
  for (const char* name : kCatalogue)
    EXPECT_EQ(Bytes(share / "DAT" / (std::string(name) + ".DAT")),
              Bytes(built / "DAT" / (std::string(name) + ".DAT")))
        << name;
  EXPECT_TRUE(fs::exists(share / "DAT" / "ZAD.K03"));
  EXPECT_FALSE(fs::exists(share / "DAT" / "KVMAT.NEW"));
  for (const char* name : {"ZENKA.HLP", "L.PCX"})
    EXPECT_EQ(Bytes(share / name), Bytes(built / name)) << name;
  for (const char* page : {"kv", "xqprun", "pcxshow", "kvmat", "kvstart"})
    EXPECT_TRUE(fs::exists(prefix / "share" / "man" / "man1" / (std::string(page) + ".1")))
        << page;
  EXPECT_TRUE(fs::exists(prefix / "share" / "doc" / "kv" / "ADMIN.md"));

  // A directory name that a careless script would split or evaluate.
  const fs::path school = root_ / "school's $(touch evaluated) dir";
  StartToTheMenuAndOut(prefix, school);
  EXPECT_FALSE(fs::exists(root_ / "evaluated"));
  const fs::path dat = school / "DAT";
  for (const char* name : kCatalogue)
    EXPECT_EQ(Bytes(dat / (std::string(name) + ".DAT")), Bytes(share / "DAT" / (std::string(name) + ".DAT")))
        << name;
  for (const char* name : {"GRUP.DAT", "SOST.DAT", "REZR.DAT", "REZ1.DAT"})
    EXPECT_TRUE(fs::exists(dat / name)) << name << ", created by kv";
  EXPECT_EQ(Bytes(school / "ZENKA.HLP"), Bytes(share / "ZENKA.HLP"));
  EXPECT_EQ(Bytes(school / "L.PCX"), Bytes(share / "L.PCX"));

  // The second start: a catalogue file the school keeps under another
  // letter case stays as it is; a missing one comes back; a help file that
  // differs from the installed one is brought up to date.
  fs::rename(dat / "PRAV.DAT", dat / "prav.dat");
  const std::string prav = Bytes(dat / "prav.dat");
  for (const char* name : {"UPR.DAT", "UPR.K01", "UPR.K02", "UPR.K03"}) fs::remove(dat / name);
  std::ofstream(school / "ZENKA.HLP", std::ios::trunc) << "old help";
  const std::string groups = Bytes(dat / "GRUP.DAT");
  StartToTheMenuAndOut(prefix, school);
  EXPECT_FALSE(fs::exists(dat / "PRAV.DAT"));
  EXPECT_EQ(Bytes(dat / "prav.dat"), prav);
  EXPECT_EQ(Bytes(dat / "UPR.DAT"), Bytes(share / "DAT" / "UPR.DAT"));
  EXPECT_EQ(Bytes(dat / "UPR.K03"), Bytes(share / "DAT" / "UPR.K03"));
  EXPECT_EQ(Bytes(school / "ZENKA.HLP"), Bytes(share / "ZENKA.HLP"));
  EXPECT_EQ(Bytes(dat / "GRUP.DAT"), groups);
  for (const auto& e : fs::directory_iterator(school))
    EXPECT_EQ(e.path().filename().string().find(".kvstart"), std::string::npos) << e.path();
}

// A directory that several accounts share (group rights, setgid), set up by
// an account whose umask takes the group's write right away: DAT and every
// file in it keep the directory's rights, so the other accounts can work.
TEST_F(Installed, ASharedDirectoryKeepsItsGroupRightsWhateverTheUmask) {
  const fs::path school = root_ / "shared";
  ASSERT_EQ(::mkdir(school.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(school.c_str(), 02770), 0);
  const mode_t old = ::umask(022);
  StartToTheMenuAndOutBy(fs::path(KV_BUILD_DIR) / "kvstart", school);
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat((school / "DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 02770u) << "DAT";
  int files = 0;
  for (const fs::path& dir : {school, school / "DAT"})
    for (const auto& e : fs::directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0660u) << e.path();
      ++files;
    }
  EXPECT_GT(files, 30);
}

TEST_F(Installed, KvstartRefusesRootAndNamesItsOptions) {
  const fs::path kvstart = fs::path(KV_BUILD_DIR) / "kvstart";
  EXPECT_EQ(Shell(Quoted(kvstart) + " --help", root_ / "help.log"), 0);
  EXPECT_NE(Bytes(root_ / "help.log").find("Usage: kvstart [DIR]"), std::string::npos);
  EXPECT_EQ(Shell(Quoted(kvstart) + " --version", root_ / "version.log"), 0);
  EXPECT_EQ(Bytes(root_ / "version.log").rfind("kvstart (KV) ", 0), 0u);
  EXPECT_NE(Shell(Quoted(kvstart) + " --bogus", root_ / "bogus.log"), 0);
  EXPECT_NE(Bytes(root_ / "bogus.log").find("unknown option --bogus"), std::string::npos);
  if (geteuid() == 0) {
    const fs::path school = root_ / "school";
    EXPECT_NE(Shell("env -u KV_ALLOW_ROOT " + Quoted(kvstart) + " " + Quoted(school),
                  root_ / "root.log"),
              0);
    EXPECT_NE(Bytes(root_ / "root.log").find("refusing to run as root"), std::string::npos);
    EXPECT_FALSE(fs::exists(school)) << "nothing made before the refusal";
  }
}

TEST_F(Installed, DebianPackageHoldsProgramsDataAndManPagesAndNeedsOnlyRuntimeLibraries) {
  if (std::system("command -v dpkg-deb >/dev/null 2>&1 && command -v dpkg-shlibdeps "
                  ">/dev/null 2>&1") != 0)
    GTEST_SKIP() << "not a Debian system (dpkg-deb, dpkg-shlibdeps)";
  ASSERT_EQ(Shell(Quoted(KV_CPACK) + " -G DEB --config " +
                    Quoted(fs::path(KV_BUILD_DIR) / "CPackConfig.cmake") + " -B " + Quoted(root_),
                root_ / "cpack.log"),
            0)
      << Bytes(root_ / "cpack.log");
  fs::path deb;
  for (const auto& e : fs::directory_iterator(root_))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << Bytes(root_ / "cpack.log");

  ASSERT_EQ(Shell("dpkg-deb -c " + Quoted(deb), root_ / "contents"), 0);
  const std::string contents = Bytes(root_ / "contents");
  for (const char* path :
       {"./usr/bin/kv", "./usr/bin/xqprun", "./usr/bin/pcxshow", "./usr/bin/kvmat",
        "./usr/bin/kvstart", "./usr/share/kv/DAT/TEMA.DAT", "./usr/share/kv/DAT/PTEMA.K03",
        "./usr/share/kv/DAT/UPR.DAT", "./usr/share/kv/DAT/ZAD.DAT", "./usr/share/kv/DAT/PRAV.DAT",
        "./usr/share/kv/DAT/ZAGOLOVK.DAT", "./usr/share/kv/ZENKA.HLP", "./usr/share/kv/L.PCX",
        "./usr/share/man/man1/kv.1", "./usr/share/man/man1/xqprun.1",
        "./usr/share/man/man1/pcxshow.1", "./usr/share/man/man1/kvmat.1",
        "./usr/share/man/man1/kvstart.1", "./usr/share/doc/kv/ADMIN.md"})
    EXPECT_NE(contents.find(std::string(path) + "\n"), std::string::npos) << path;
  for (const char* stray : {"GRUP", "SOST", "REZR", "REZ1", "_test", "bench", "KVMAT.NEW"})
    EXPECT_EQ(contents.find(stray), std::string::npos) << stray;

  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Depends", root_ / "depends"), 0);
  const std::string depends = Bytes(root_ / "depends");
  for (const char* lib : {"libc6", "libstdc++6", "libncursesw6", "libasound2", "libtomlplusplus"})
    EXPECT_NE(depends.find(lib), std::string::npos) << lib << " in " << depends;
  for (const char* extra : {"gtest", "gmock", "vterm", "benchmark", "sqlite", "-dev"})
    EXPECT_EQ(depends.find(extra), std::string::npos) << extra << " in " << depends;
}

}  // namespace
