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
#include <map>
#include <string>

#include "pc/dos_file.h"
#include "pc/terminal.h"
#include "pc/test/pty_vterm.h"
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
bool StartKv(pc::PtyTerminal& term, const fs::path& dir, int slow_ms) {
  return term.Fork(
      [slow_ms] {
        if (!pc::StartTerminal({.end_in_key_wait = true})) return 2;
        pc::SlowDosOpens(slow_ms);
        try {
          return RunProgram();
        } catch (const pc::EndRequested& end) {
          pc::EndBySignal(end.signal);  // as main does
        }
      },
      {.dir = dir.string(),
       .set = {{"PATH", "/nonexistent"}, {"KV_SOUND", "off"}},
       .unset = {"COMSPEC", "KV_VIDEO_FD", "COLORTERM"}});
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

}  // namespace
}  // namespace shell
