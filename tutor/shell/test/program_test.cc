// The built kv in a pseudo-terminal on a fresh directory, read back through
// a terminal emulator: start-up through the title program, the main menu,
// both ways into the exit confirmation, the end and the terminal restored.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "pc/test/pty_vterm.h"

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

}  // namespace
}  // namespace shell
