// The built kv in a pseudo-terminal on a fresh directory, read back through
// a terminal emulator: start-up through the title program, the main menu,
// both ways into the exit confirmation, the end and the terminal restored;
// and kv's own code in a forked child where the test needs a hand on its
// insides (slowed files) while the terminal watches.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "pc/dos_file.h"
#include "pc/terminal.h"
#include "pc/test/pty_vterm.h"
#include "tutor/data/files.h"
#include "tutor/files/statements.h"
#include "tutor/shell/program.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using pc::PtyTerminal;

bool Contains(const std::string& row, const std::string& text) {
  return row.find(text) != std::string::npos;
}

// Where the last `on` stands before the last `off`: the mode was turned
// off after it was last turned on (or never turned on).
bool TurnedOff(const std::string& out, const std::string& on, const std::string& off) {
  const auto last_on = out.rfind(on);
  if (last_on == std::string::npos) return true;
  const auto last_off = out.rfind(off);
  return last_off != std::string::npos && last_off > last_on;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv-program-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::create_directory(dir / "DAT");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ProgramTest, StartsShowsTheMenuAndEndsThroughTheConfirmation) {
  PtyTerminal term;
  // The interpreter is /bin/sh (COMSPEC unset); xqprun is found on PATH,
  // the picture viewer is not: its absence must leave nothing on the screen.
  const std::string path = fs::path(XQPRUN_PATH).parent_path().string() + ":/usr/bin:/bin";
  ASSERT_TRUE(term.Start({KV_PATH},
                         {.dir = dir.string(),
                          .set = {{"PATH", path}, {"KV_TITLE_FAST", "1"}, {"KV_SOUND", "off"}},
                          .unset = {"COMSPEC", "KV_VIDEO_FD", "COLORTERM"}}));

  // The title program's finished picture; a key ends it.
  ASSERT_TRUE(term.WaitFor([&] { return Contains(term.Row(21), "Телефон"); }, 20000))
      << term.Row(21);
  term.Send("q");

  // The menu over what the title program left: its banner on row 3 stays.
  ASSERT_TRUE(term.WaitForText(10, 31, "     УПРАЖНЕНИЯ    ", 10000)) << term.Row(10);
  EXPECT_TRUE(term.WaitForText(6, 35, "НЕ ВВЕДЕНО!!!", 2000)) << term.Row(6);
  EXPECT_TRUE(Contains(term.Row(3), "▄▀▀▀▀▄")) << term.Row(3);
  EXPECT_EQ(term.Text(12, 31, 19), "    ВЫХОД В DOS    ");
  // Item 1 lit (15 on 3), the others in the window's 15 on 1.
  EXPECT_NE(term.Back(10, 31), term.Back(11, 31));
  EXPECT_EQ(term.Back(11, 31), term.Back(5, 16));
  for (int row = 1; row <= 25; ++row) EXPECT_FALSE(Contains(term.Row(row), "not found")) << row;
  // Ten files and their keys were created.
  for (const char* name : {"TEMA.DAT", "PTEMA.DAT", "UPR.DAT", "ZAD.DAT", "PRAV.DAT",
                           "ZAGOLOVK.DAT", "GRUP.DAT", "SOST.DAT", "REZR.DAT", "REZ1.DAT"})
    EXPECT_TRUE(fs::exists(dir / "DAT" / name)) << name;

  // Esc: the confirmation; Enter on its first item: back in the menu.
  term.Send("\x1b");
  ASSERT_TRUE(term.WaitForText(20, 30, "ПОДТВЕРЖДЕНИЕ ВЫХОДА...", 3000)) << term.Row(20);
  EXPECT_EQ(term.Text(23, 18, 21), " ВОЗВРАТ В ПРОГРАММУ ");
  EXPECT_NE(term.Back(23, 18), term.Back(23, 43));
  term.Send("\r");
  ASSERT_TRUE(term.WaitForText(20, 30, std::string(23, ' '), 3000)) << term.Row(20);
  EXPECT_EQ(term.Text(10, 31, 19), "     УПРАЖНЕНИЯ    ");

  // Ctrl+Esc (its fallback Ctrl+\): the confirmation at once; its second
  // item ends the program.
  term.Send("\x1c");
  ASSERT_TRUE(term.WaitForText(23, 43, "     ВЫХОД В DOS     ", 3000)) << term.Row(23);
  term.Send("\x1b[C");
  term.Send("\r");
  EXPECT_EQ(term.WaitExit(5000), pc::ExitCode(0));

  // The terminal is given back: the alternate screen left, the keyboard
  // protocols turned off.
  const std::string& out = term.Output();
  EXPECT_TRUE(Contains(out, "\x1b[?1049h"));
  EXPECT_TRUE(TurnedOff(out, "\x1b[?1049h", "\x1b[?1049l"));
  EXPECT_TRUE(TurnedOff(out, "\x1b[>4;2m", "\x1b[>4;0m"));
  EXPECT_TRUE(TurnedOff(out, "\x1b[>1u", "\x1b[<u"));
  EXPECT_FALSE(term.AltScreen());
}

// kv in a forked child on the pseudo-terminal, with every file open slowed
// to `slow_ms` as on a slow file server; no picture viewer or title program
// is found, so start-up goes straight to the files.
// `before` runs in the child first (it may arm faults).
bool StartKv(pc::PtyTerminal& term, const fs::path& dir, int slow_ms,
             const std::function<void()>& before = {}) {
  return term.Fork(
      [slow_ms, before] {
        if (before) before();
        pc::SlowDosOpens(slow_ms);
        return Main();
      },
      {.dir = dir.string(),
       .set = {{"PATH", "/nonexistent"}, {"KV_SOUND", "off"}},
       .unset = {"COMSPEC", "KV_VIDEO_FD", "COLORTERM"}});
}

// What the program wrote after it gave the terminal back (its stderr).
std::string AfterRestore(const PtyTerminal& term) {
  const std::string& out = term.Output();
  const auto left = out.rfind("\x1b[?1049l");
  return left == std::string::npos ? std::string() : out.substr(left);
}

TEST_F(ProgramTest, TheProgressBoxIsSeenAtEachStepWhileTheFilesOpen) {
  pc::PtyTerminal term;
  ASSERT_TRUE(StartKv(term, dir, 30));
  // Percentage -> bar cells, for every state of the box the terminal showed.
  std::map<int, int> seen;
  const bool menu = term.WaitFor(
      [&] {
        if (term.Text(13, 26, 30).find("ОТКРЫТИЕ БАЗ ДАННЫХ...") != std::string::npos) {
          const std::string bar = term.Text(14, 26, 30);
          int cells = 0;
          for (std::size_t at = bar.find("▓"); at != std::string::npos; at = bar.find("▓", at + 1))
            ++cells;
          seen[std::atoi(term.Text(15, 52, 3).c_str())] = cells;
        }
        return term.Text(10, 31, 19) == "     УПРАЖНЕНИЯ    ";
      },
      60000);
  ASSERT_TRUE(menu) << term.Row(10);
  // Each step stays on the screen while the next file opens (at least four
  // slowed opens), so the terminal shows the box between 0 and 100 % at
  // nearly every one of its nine steps (a loaded machine may make this test
  // miss one or two), not only at its end.
  int between = 0;
  for (const auto& [percent, cells] : seen) {
    EXPECT_EQ(cells, percent * 30 / 100) << percent;
    if (percent > 0 && percent < 100) ++between;
  }
  EXPECT_GE(between, 6) << "steps seen: " << seen.size();
  term.Signal(SIGTERM);
  EXPECT_EQ(term.WaitExit(10000), pc::KilledBy(SIGTERM));
}

// A file that cannot be shared: the stop screen shows the message cut as
// always; Esc ends kv, and once the terminal is restored the whole message
// and the file's path stand on stderr.
TEST_F(ProgramTest, AStopScreenEndsWithItsWholeMessageAndThePathOnStderr) {
  fs::create_directory(dir / "DAT" / "TEMA.DAT");  // a directory: cannot be opened as a file
  PtyTerminal term;
  ASSERT_TRUE(term.Start({KV_PATH}, {.dir = dir.string(),
                                     .set = {{"PATH", "/nonexistent"}, {"KV_SOUND", "off"}},
                                     .unset = {"COMSPEC", "KV_VIDEO_FD", "COLORTERM"}}));
  ASSERT_TRUE(term.WaitFor([&] { return Contains(term.Row(13), "Cannot Share DAT\\TEMA.DAT"); },
                           10000))
      << term.Row(13);
  EXPECT_FALSE(Contains(term.Row(13), "Error")) << term.Row(13);  // the first 46 characters
  term.Send("\x1b");
  EXPECT_EQ(term.WaitExit(5000), pc::ExitCode(0));
  const std::string err = AfterRestore(term);
  EXPECT_TRUE(Contains(err, "kv: Cannot Share DAT\\TEMA.DAT - Error: ACCESS DENIED\r\n")) << err;
  EXPECT_TRUE(Contains(err, "kv: file: " + (dir / "DAT" / "TEMA.DAT").string())) << err;
}

// Keys typed while the files open do not answer the halt report that a
// read failure brings: the report stays until a key comes after it, and
// stderr then has the report.
TEST_F(ProgramTest, TheHaltReportWaitsForAKeyTypedAfterItAndGoesToStderr) {
  PtyTerminal term;
  ASSERT_TRUE(StartKv(term, dir, 300, [] {
    files::CREATE(data::TEM);  // a file to read, so that the first read fails
    files::CLOSE(data::TEM);
    pc::InjectDosFault(1, pc::DosFault::kEio, /*sticky=*/true);
  }));
  ASSERT_TRUE(term.WaitForText(13, 26, "    ОТКРЫТИЕ БАЗ ДАННЫХ...    ", 10000)) << term.Row(13);
  term.Send("x\r\x1b[B ");  // typed ahead while the first file opens
  ASSERT_TRUE(term.WaitForText(9, 34, " Program Halt ", 10000)) << term.Row(9);
  term.WaitFor([] { return false; }, 500);
  EXPECT_TRUE(term.Running());
  EXPECT_EQ(term.Text(9, 34, 14), " Program Halt ");
  term.Send("\r");
  EXPECT_EQ(term.WaitExit(5000), pc::ExitCode(255));
  const std::string err = AfterRestore(term);
  EXPECT_TRUE(Contains(err, "kv: Program Halt\r\n")) << err;
  EXPECT_TRUE(Contains(err, (dir / "DAT" / "TEMA.DAT").string() + " :30")) << err;
  EXPECT_TRUE(Contains(err, "kv: ERROR CODE:30 ")) << err;
}

// Terminals without colours: the menu's bar (15 on 3) stays apart from the
// items (15 on 1).
TEST_F(ProgramTest, OnATerminalWithoutColoursTheMenuBarIsSeen) {
  for (const char* term_name : {"vt100", "vt220", "xterm-mono", ""}) {
    PtyTerminal term;
    pc::StartOptions options{.dir = dir.string(),
                         .set = {{"PATH", "/nonexistent"}, {"KV_SOUND", "off"}},
                         .unset = {"COMSPEC", "KV_VIDEO_FD", "COLORTERM"}};
    if (*term_name) options.set.push_back({"TERM", term_name});
    else options.unset.push_back("TERM");
    ASSERT_TRUE(term.Start({KV_PATH}, options));
    ASSERT_TRUE(term.WaitForText(10, 31, "     УПРАЖНЕНИЯ    ", 10000)) << term_name;
    const pc::ScreenCell bar = term.screen().Cell(10, 35), item = term.screen().Cell(11, 35);
    EXPECT_NE(bar.reverse, item.reverse) << term_name;
    term.Signal(SIGTERM);
    EXPECT_EQ(term.WaitExit(5000), pc::KilledBy(SIGTERM)) << term_name;
  }
}

}  // namespace
}  // namespace shell
