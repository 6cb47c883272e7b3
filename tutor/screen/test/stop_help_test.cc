// The stop screen, help on F1, and the fatal-error report.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pc/test/case_print.h"
#include "tutor/screen/detail/help_file.h"
#include "tutor/screen/test/fixture.h"

namespace screen::test {
namespace {

class Stop : public ScreenTest {};

TEST_F(Stop, ShowsTheFirst46CharactersAndReturnsOnEnter) {
  // Lies under the stop window, so that the last check can show that the screen was put back.
  SHOW(13, 18, "the caller's text");
  std::string message;
  // 60 characters, more than the 46 shown; the running alphabet would reveal a text that starts at
  // the wrong place.
  for (int i = 0; i < 60; ++i) message += static_cast<char>('A' + i % 26);
  std::vector<std::string> seen;
  // The stop screen is gone when STOP returns, so it is copied during the wait. Each wait replaces
  // the copy, and the one taken before Enter remains.
  SetKeyWaitHook([&] { seen = h.ScreenText(); });
  Keys({'x', key::kEnter});
  STOP(message);
  ASSERT_EQ(seen.size(), 25u);
  auto cells = [&](int row, int col, int n) {
    // ScreenText rows are UTF-8; these rows hold ASCII and box characters.
    std::string out;
    std::size_t pos = 0;
    const std::string& s = seen[static_cast<std::size_t>(row - 1)];
    // Counts from column 1 and decodes one character per cell, because a box character takes
    // several bytes and a byte offset would not match its column.
    for (int c = 1; c < col + n; ++c) {
      std::size_t start = pos;
      pc::DecodeUtf8(s, &pos);
      if (c >= col) out += s.substr(start, pos - start);
    }
    return out;
  };
  EXPECT_EQ(cells(13, 18, 46), message.substr(0, 46));
  // Centred in the window's 50 columns: 17 characters from column 33.
  EXPECT_EQ(cells(11, 17, 48).find("Program Stop  " + std::string(kVersion)), 16u);
  EXPECT_EQ(cells(15, 18, 46), " Press Esc to quit program, Enter to continue ");
  EXPECT_EQ(WarningBeeps(), 1);  // 'x'
  EXPECT_EQ(Text(13, 18, 17), "the caller's text");
}

TEST_F(Stop, CtrlEnterAlsoReturns) {
  Keys({key::kCtrlEnter});
  EXPECT_NO_THROW(STOP("message"));
}

TEST_F(Stop, LeavesKeycodeAsTheProgramLastReadIt) {
  // The stop screen is not ASK or ACCEPT: the program's last key survives it.
  Keys({key::kDown});
  ASK();
  Keys({'x', key::kEnter});
  STOP("message");
  EXPECT_EQ(KEYCODE(), key::kDown);
}

class StopExitKeys : public ScreenTest, public ::testing::WithParamInterface<int> {};

// Leaving the program is an exception, so the test can catch it and read the code. The text
// underneath is back by then, and no field is current.
TEST_P(StopExitKeys, EndTheProgramWithCodeZero) {
  SHOW(12, 20, "under");
  Keys({GetParam()});
  try {
    STOP("Cannot Share ");
    // Reached only when STOP returns normally; without it such a return would go unnoticed.
    ADD_FAILURE() << "STOP returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(Text(12, 20, 5), "under");
  EXPECT_EQ(FIELD(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, StopExitKeys,
                         ::testing::Values(key::kEsc, key::kCtrlEsc, key::Ctrl('Q')),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // GoogleTest takes only letters, digits and underscores in a
                           // parameter's name, so the key's name is converted first.
                           return pc::test::NameOf(pc::test::KeyName(info.param));
                         });

// Text before the first @ line belongs to no page, and a line starting with a semicolon is
// dropped, while an empty line is kept. A line of 70 characters is cut to 64. Both line endings
// work, and the last line needs none.
TEST(HelpFile, PagesByName) {
  std::string file =
      "before the first page\r\n"
      "@TGMENU\r\n"
      "; a comment\r\n"
      "Line one\r\n"
      "\r\n" +
      std::string(70, 'w') +
      "\r\n"
      "@TEMT\n"
      "Topics\n"
      "@LAST\n"
      "no newline at the end";
  auto page = detail::FindHelpPage(file, "TGMENU");
  // Stops before the page is dereferenced if it was not found.
  ASSERT_TRUE(page);
  EXPECT_EQ(*page, (std::vector<std::string>{"Line one", "", std::string(64, 'w')}));
  EXPECT_EQ(*detail::FindHelpPage(file, "TEMT"), std::vector<std::string>{"Topics"});
  EXPECT_EQ(*detail::FindHelpPage(file, "LAST"), std::vector<std::string>{"no newline at the end"});
  EXPECT_FALSE(detail::FindHelpPage(file, "RAZT"));
}

class Help : public ScreenTest {
 protected:
  Help() {
    // mkdtemp writes the finished name into this buffer, so it has to be an array that can be
    // changed.
    char tmpl[] = "/tmp/kv-help-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // The stream is a temporary: it is closed, and the file complete, at the end of this
    // statement. Binary mode keeps the line endings as written.
    std::ofstream(dir_ + "/zenka.hlp", std::ios::binary)
        << pc::ToCp866("@TGMENU\r\nГлавное меню\r\n@NAME\r\nИмя группы");
    // The name is in capitals while the file on disk is in small letters, so the tests below that
    // show a page also cover finding it regardless of case.
    HELP(dir_ + "/ZENKA.HLP");
  }
  ~Help() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

// With an empty window name there is no page to look for, and F1 comes back from ASK like an
// ordinary key.
TEST_F(Help, F1OnAWindowWithoutANameReachesTheProgram) {
  WindowDef w("", 25, 80);
  w.At(1, 1).Colour(0x13);
  Procedure scope;
  OPEN(w);
  Keys({key::kF1});
  ASK();
  EXPECT_EQ(KEYCODE(), 2049);
}

TEST_F(Help, F1ShowsTheWindowsPageAndTheWaitGoesOn) {
  SHOW(5, 10, "menu underneath");
  WindowDef w("TGMENU", 2, 10);
  w.At(20, 1);
  Procedure scope;
  OPEN(w);
  std::vector<std::string> rows;
  // The same cells are read at each wait, so the middle value is the help window's text.
  SetKeyWaitHook([&] { rows.push_back(Text(4, 9, 12)); });
  Keys({key::kF1, key::kEsc, 'x'});
  ASK();
  EXPECT_EQ(KEYCODE(), 'x');
  ASSERT_EQ(rows.size(), 3u);  // ASK, the help window, ASK again
  EXPECT_EQ(rows[1], "Главное меню");
  EXPECT_EQ(Text(5, 10, 15), "menu underneath");
}

TEST_F(Help, TheFieldsHelpNameComesFirst) {
  char name[5] = {};
  WindowDef w("TGMENU", 2, 10);
  w.At(20, 1);
  w.EntryField(1, 1, Picture::Text(5), 0x07, 0x70, Var(name), "NAME");
  Procedure scope;
  OPEN(w);
  std::vector<std::string> rows;
  SetKeyWaitHook([&] { rows.push_back(Text(4, 9, 10)); });
  // The first Enter closes the help window and the second completes the field. Shift-F1 asks for
  // help just as F1 does.
  Keys({key::ShiftF(1), key::kEnter, key::kEnter});
  ACCEPT();
  EXPECT_EQ(KEYCODE(), key::kEnter);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], "Имя группы");
}

// Without a page named NOPAGE, and then without a file at all, F1 is swallowed and ASK returns the
// next key.
TEST_F(Help, AMissingPageOrFileConsumesTheKey) {
  WindowDef w("NOPAGE", 2, 10);
  w.At(20, 1);
  Procedure scope;
  OPEN(w);
  Keys({key::kF1, 'a'});
  ASK();
  EXPECT_EQ(KEYCODE(), 'a');
  HELP(dir_ + "/MISSING.HLP");
  Keys({key::kF1, 'b'});
  ASK();
  EXPECT_EQ(KEYCODE(), 'b');
}

TEST_F(Stop, HaltReportShowsItsLinesAndWaitsForOneKey) {
  SHOW(11, 9, "below");
  std::string title, line;
  // The queue starts empty, so this runs when the report waits. It copies the screen while the
  // report is up and then supplies the key that ends it.
  h.keyboard.on_idle = [&] {
    title = Text(9, 34, 14);
    line = Text(12, 9, 10);
    h.keyboard.Push('k');
  };
  ShowHaltReport({"Error 33", "Second line", "", ""});
  EXPECT_EQ(title, " Program Halt ");
  EXPECT_EQ(line, "Second lin");
  EXPECT_EQ(Text(11, 9, 5), "below");
}

}  // namespace
}  // namespace screen::test
