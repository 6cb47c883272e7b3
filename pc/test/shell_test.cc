// The command interpreter: how a command line is prepared, and what
// running it does to the child, the display and this process's signals.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc/headless.h"
#include "pc/shell.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteScript(const fs::path& p, const std::string& body) {
  std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(p, fs::perms::owner_all);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv-shell-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    beside_ = root_ / "kv";
    bin_ = root_ / "bin";
    blank_ = root_ / "my programs";
    for (const fs::path& d : {beside_, bin_, blank_}) fs::create_directory(d);
    out_ = root_ / "out.txt";
    // Each program writes its name and arguments, one a line, and ends
    // with a status of its own.
    const std::string record = "printf '%s\\n' \"$(basename \"$0\")\" \"$@\" > '" + out_.string() + "'";
    WriteScript(beside_ / "xqprun", record + "\nexit 7");
    WriteScript(bin_ / "xqprun", record + "\nexit 8");
    WriteScript(bin_ / "pcxshow", record + "\nexit 9");
    WriteScript(blank_ / "xqprun", record + "\nexit 10");
    // An interpreter for COMSPEC that writes the arguments it was given.
    WriteScript(root_ / "comspec", "printf '%s\\n' \"$@\" > '" + out_.string() + "'");
    env_.program_dir = beside_.string();
    env_.path = bin_.string() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_, beside_, bin_, blank_, out_;
  pc::ShellEnvironment env_;
};

TEST_F(ShellTest, PreparesTheInterpreterLine) {
  struct Case {
    const char* command;
    std::string comspec, program_dir, path;
    std::vector<std::string> argv;
    bool quiet;
  };
  const std::string sh = "/bin/sh", beside = beside_.string(), bin = bin_.string();
  const std::string blank = blank_.string();
  const Case cases[] = {
      // Found beside the running program first, then on PATH.
      {"  XQPRUN.EXE  ", "", beside, bin, {sh, "-c", beside + "/xqprun"}, false},
      {"XQPRUN.EXE", "", "", bin, {sh, "-c", bin + "/xqprun"}, false},
      {"PCXSHOW.EXE L.PCX /Q", "", beside, bin, {sh, "-c", bin + "/pcxshow L.PCX /Q"}, false},
      {"pcxshow.exe\tL.PCX /Q ", "", beside, bin, {sh, "-c", bin + "/pcxshow\tL.PCX /Q"}, false},
      // A path with a blank is quoted for the interpreter.
      {"XQPRUN.EXE", "", blank, "", {sh, "-c", "'" + blank + "/xqprun'"}, false},
      {"XQPRUN.EXE", "C:\\DOS\\COMMAND.COM", blank, "",
       {"C:\\DOS\\COMMAND.COM", "/C", "\"" + blank + "/xqprun\""}, false},
      // Not found: the command as it stands, the complaint kept off the screen.
      {"NOSUCH.EXE A B", "", beside, bin, {sh, "-c", "NOSUCH.EXE A B"}, true},
      {"nosuch-program-kv x", "", beside, bin, {sh, "-c", "nosuch-program-kv x"}, true},
      // An ordinary command goes to the interpreter unchanged.
      {" sh -c true ", "", beside, "/usr/bin:/bin", {sh, "-c", "sh -c true"}, false},
      // The interpreter's switch follows its kind.
      {"XQPRUN.EXE", "/usr/bin/bash", beside, "", {"/usr/bin/bash", "-c", beside + "/xqprun"}, false},
      {"XQPRUN.EXE", "cmd", beside, "", {"cmd", "/C", beside + "/xqprun"}, false},
      {"XQPRUN.EXE", "/opt/dos/CMD.EXE", beside, "", {"/opt/dos/CMD.EXE", "/C", beside + "/xqprun"}, false},
      // Nothing to run.
      {"    ", "", beside, bin, {}, false},
  };
  for (const Case& c : cases) {
    pc::PreparedCommand got = pc::PrepareCommand(c.command, {c.comspec, c.path, c.program_dir});
    EXPECT_EQ(got.argv, c.argv) << "[" << c.command << "] " << c.comspec;
    EXPECT_EQ(got.quiet_stderr, c.quiet) << "[" << c.command << "]";
  }
}

TEST_F(ShellTest, QuotesAPathWithQuotes) {
  fs::path odd = root_ / "it's";
  fs::create_directory(odd);
  WriteScript(odd / "xqprun", "printf '%s\\n' ran \"$@\" > '" + out_.string() + "'");
  env_.program_dir = odd.string();
  EXPECT_EQ(pc::RunCommand("XQPRUN.EXE  a  b", env_), 0);
  EXPECT_EQ(Slurp(out_), "ran\na\nb\n");
}

TEST_F(ShellTest, RunsThroughBinShWithoutComspec) {
  pc::Headless h;
  EXPECT_EQ(pc::RunCommand("  echo \"$0\" > '" + out_.string() + "'; exit 3  ", env_), 3);
  EXPECT_EQ(Slurp(out_), "/bin/sh\n");
}

TEST_F(ShellTest, HandsTheCommandToComspec) {
  env_.comspec = (root_ / "comspec").string();
  pc::Headless h;
  EXPECT_EQ(pc::RunCommand("  PCXSHOW.EXE L.PCX /Q ", env_), 0);
  EXPECT_EQ(Slurp(out_), "-c\n" + bin_.string() + "/pcxshow L.PCX /Q\n");
}

TEST_F(ShellTest, RunsTheProgramFoundAndReturnsItsStatus) {
  struct Case {
    std::string program_dir, path;
    const char* command;
    int status;
    std::string args;
  };
  const Case cases[] = {
      {beside_.string(), bin_.string(), "XQPRUN.EXE", 7, "xqprun\n"},
      {"", bin_.string(), "XQPRUN.EXE", 8, "xqprun\n"},
      {beside_.string(), bin_.string(), "PCXSHOW.EXE L.PCX /Q", 9, "pcxshow\nL.PCX\n/Q\n"},
      {blank_.string(), "", "XQPRUN.EXE x", 10, "xqprun\nx\n"},
  };
  for (const Case& c : cases) {
    fs::remove(out_);
    pc::Headless h;
    EXPECT_EQ(pc::RunCommand(c.command, {"", c.path, c.program_dir}), c.status) << c.command;
    EXPECT_EQ(Slurp(out_), c.args) << c.command;
    EXPECT_EQ(h.display.suspends, 1);
    EXPECT_EQ(h.display.resumes, 1);
  }
}

// What the children write to this process's stderr while fn runs.
template <typename Fn>
std::string StderrOf(Fn fn) {
  char tmpl[] = "/tmp/kv-stderr-XXXXXX";
  int capture = mkstemp(tmpl);
  EXPECT_GE(capture, 0);
  int saved = dup(2);
  dup2(capture, 2);
  fn();
  dup2(saved, 2);
  close(saved);
  close(capture);
  std::string text = Slurp(tmpl);
  unlink(tmpl);
  return text;
}

TEST_F(ShellTest, AnAbsentProgramLeavesNothingOnStderr) {
  pc::Headless h;
  int status = -1;
  EXPECT_EQ(StderrOf([&] { status = pc::RunCommand("NOSUCH.EXE L.PCX /Q", env_); }), "");
  EXPECT_EQ(status, 127);
  EXPECT_EQ(h.display.suspends, 1);
  EXPECT_EQ(h.display.resumes, 1);
  // A program that was found keeps its stderr.
  WriteScript(beside_ / "noisy", "echo complaint >&2");
  EXPECT_EQ(StderrOf([&] { pc::RunCommand("NOISY.EXE", env_); }), "complaint\n");
}

TEST_F(ShellTest, AMissingInterpreterIsStatus127) {
  env_.comspec = (root_ / "no-such-interpreter").string();
  pc::Headless h;
  EXPECT_EQ(pc::RunCommand("XQPRUN.EXE", env_), 127);
  EXPECT_EQ(h.display.suspends, 1);
  EXPECT_EQ(h.display.resumes, 1);
}

TEST_F(ShellTest, BlankCommandRunsNothing) {
  pc::Headless h;
  EXPECT_EQ(pc::RunCommand(" \t ", env_), 0);
  EXPECT_EQ(h.display.suspends, 0);
  EXPECT_EQ(h.display.resumes, 0);
}

TEST_F(ShellTest, ChildInheritsTheEnvironment) {
  setenv("KV_SHELL_TEST_MARK", "yes", 1);
  pc::Headless h;
  EXPECT_EQ(pc::RunCommand("test \"$KV_SHELL_TEST_MARK\" = yes", env_), 0);
  unsetenv("KV_SHELL_TEST_MARK");
  EXPECT_EQ(pc::RunCommand("test \"$KV_SHELL_TEST_MARK\" = yes", env_), 1);
}

TEST_F(ShellTest, InterruptsReachTheChildNotUs) {
  struct sigaction before_int {}, before_quit {};
  sigaction(SIGINT, nullptr, &before_int);
  sigaction(SIGQUIT, nullptr, &before_quit);
  if (before_int.sa_handler == SIG_IGN) GTEST_SKIP() << "started with SIGINT ignored";
  pc::Headless h;
  // Ctrl+C on the terminal goes to the whole foreground group: kv must
  // survive it while the child decides.
  EXPECT_EQ(pc::RunCommand("kill -INT $PPID; kill -QUIT $PPID; exit 5", env_), 5);
  // The child has the default action back and dies of it.
  EXPECT_EQ(pc::RunCommand("kill -INT $$; exit 0", env_), 128 + SIGINT);
  // Our own dispositions come back afterwards.
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before_int.sa_handler);
  sigaction(SIGQUIT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before_quit.sa_handler);
}

TEST_F(ShellTest, ProcessEnvironmentFindsTheProgramsDirectory) {
  pc::ShellEnvironment env = pc::CurrentShellEnvironment();
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  ASSERT_GT(n, 0);
  EXPECT_EQ(env.program_dir, fs::path(std::string(buf, static_cast<size_t>(n))).parent_path().string());
}

}  // namespace
