// Start-up on the headless machine in a temporary directory: creating,
// reading and rebuilding the data files, the stop screens, the halt report
// and the exit codes of every way out.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/headless.h"
#include "pc/keys.h"
#include "pc/test/temp_dat.h"
#include "pc/video.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/screen/center.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/program.h"
#include "tutor/shell/startup.h"
#include "tutor/shell/ten_files.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using namespace pc::key;

// Thrown by the key script when it runs dry: the program is waiting.
struct Waiting {};

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening for both input and output keeps the rest of the file, where output alone would truncate
// it. The stream's destructor writes the byte out.
void PatchByte(const fs::path& p, std::size_t offset, char value) {
  std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(offset));
  f.put(value);
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dat_.Enter("startup"));
    // Both outside programs return at once.
    const char* comspec = getenv("COMSPEC");
    // Copied before setenv, which may invalidate the pointer getenv returned. The flag below keeps
    // an unset variable apart from an empty one.
    if (comspec) old_comspec_ = comspec;
    had_comspec_ = comspec != nullptr;
    setenv("COMSPEC", "/bin/true", 1);
    Fresh();
  }
  void TearDown() override {
    // The hooks refer to locals of the finished test, so they go first; the files are closed
    // before the temporary directory is left.
    SetWaitHook(nullptr);
    screen::SetKeyWaitHook(nullptr);
    CloseAllFiles();
    dat_.Leave();
    if (had_comspec_)
      setenv("COMSPEC", old_comspec_.c_str(), 1);
    else
      unsetenv("COMSPEC");
  }

  // The state of a program that has just started.
  void Fresh() {
    // Screen state, program state and the record buffers survive from one run to the next; without
    // the reset a value left by an earlier run could pass for one read from disk.
    screen::ResetState();
    data::ResetProgramState();
    for (files::DataFile* f : OpeningOrder()) f->ClearRecord();
    h.keyboard.keys.clear();
    // Runs when the key queue is dry. The screen is copied before the throw, while the waiting
    // window is still drawn.
    h.keyboard.on_idle = [this] {
      screen_at_wait = h.ScreenText();
      throw Waiting{};
    };
  }

  // Runs the program on the keys; -1 when it was left waiting for a key.
  int Run(const std::vector<int>& keys = {}) {
    for (int k : keys) h.keyboard.Push(k);
    try {
      // A script that is too short ends in on_idle and gives -1 instead of hanging; exit codes
      // such as 0 and 255 come from RunProgram itself.
      return RunProgram();
    } catch (const Waiting&) {
      return -1;
    }
  }

  // A first start that leaves the ten files behind.
  void Install() {
    // Esc opens the exit confirmation, End moves to its second and last item, Enter takes it.
    // Fresh then makes the caller's next Run a second start with the files already on disk.
    ASSERT_EQ(Run({kEsc, kEnd, kEnter}), 0);
    Fresh();
  }

  static bool AllClosed() {
    for (files::DataFile* f : OpeningOrder())
      if (f->is_open()) return false;
    return true;
  }

  pc::Headless h;
  std::vector<std::string> screen_at_wait;

 private:
  pc::test::TempDat dat_;
  std::string old_comspec_;
  bool had_comspec_ = false;
};

TEST_F(StartupTest, FirstStartCreatesTheFilesBehindTheProgressBox) {
  std::vector<int> cells;
  std::vector<std::string> percent;
  // Counts the filled cells from column 26 on. Each step adds three cells and ten percent, so the
  // fourth wait sees 12 cells and " 40"; an eleventh wait finds the box still full.
  SetWaitHook([&] {
    int n = 0;
    while (n < 30 && h.Text(14, 26 + n, 1) == "▓") ++n;
    cells.push_back(n);
    percent.push_back(h.Text(15, 52, 3));
    EXPECT_EQ(h.Text(13, 26, 30), "    ОТКРЫТИЕ БАЗ ДАННЫХ...    ");
  });
  EXPECT_EQ(Run(), -1) << "the menu waits for a key";

  EXPECT_EQ(cells, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 30}));
  EXPECT_EQ(percent, (std::vector<std::string>{" 10", " 20", " 30", " 40", " 50", " 60", " 70",
                                               " 80", " 90", "100", "100"}));
  // The ten data files and their 22 key files.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator("DAT")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {
      "GRUP.DAT",     "GRUP.K01",     "PRAV.DAT", "PRAV.K01", "PTEMA.DAT", "PTEMA.K01",
      "PTEMA.K02",    "PTEMA.K03",    "REZ1.DAT", "REZ1.K01", "REZR.DAT",  "REZR.K01",
      "REZR.K02",     "REZR.K03",     "REZR.K04", "SOST.DAT", "SOST.K01",  "SOST.K02",
      "SOST.K03",     "SOST.K04",     "TEMA.DAT", "TEMA.K01", "UPR.DAT",   "UPR.K01",
      "UPR.K02",      "UPR.K03",      "ZAD.DAT",  "ZAD.K01",  "ZAD.K02",   "ZAD.K03",
      "ZAGOLOVK.DAT", "ZAGOLOVK.K01",
  };
  EXPECT_EQ(names, expected);
  // The menu's title: ZAG:ZAGOL line 9 centred in 40 (row 6, columns 21-60).
  ASSERT_EQ(screen_at_wait.size(), 25u);
  // The box spans columns 15 to 65: border, five blanks, the 40 columns of the title, four blanks,
  // border. Thirteen characters in 40 leave 27 blanks, 14 before and 13 after.
  EXPECT_NE(screen_at_wait[5].find("║" + std::string(5 + 14, ' ') + "НЕ ВВЕДЕНО!!!" +
                                   std::string(13 + 4, ' ') + "║"),
            std::string::npos)
      << screen_at_wait[5];
  EXPECT_TRUE(AllClosed()) << "every way out closes the files";

  // The title record: KM 1 and twenty lines of "НЕ ВВЕДЕНО!!!".
  files::OPEN(data::ZAG);
  ASSERT_EQ(files::ERRORCODE(), 0);
  EXPECT_EQ(files::RECORDS(data::ZAG), 1u);
  files::GET(data::ZAG, 1);
  EXPECT_EQ(data::ZAG.KM.get(), 1);
  std::string line = pc::ToCp866("НЕ ВВЕДЕНО!!!");
  // Padded after the conversion, when each character is one byte, so 40 counts characters: 13 of
  // text and 27 blanks. In UTF-8 a Cyrillic letter takes two bytes.
  line.resize(40, ' ');
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(data::ZAG.ZAGOL(i).view(), line) << i;
}

TEST_F(StartupTest, ExistingTitlesAreReadAndLeftAsTheyAre) {
  files::CREATE(data::ZAG);
  ASSERT_EQ(files::ERRORCODE(), 0);
  data::ZAG.ClearRecord();
  data::ZAG.KM = 1;
  data::ZAG.ZAGOL(9) = pc::ToCp866("  МЕНЮ");
  files::ADD(data::ZAG);
  ASSERT_EQ(files::ERRORCODE(), 0);
  files::CLOSE(data::ZAG);
  const std::string before = Bytes("DAT/ZAGOLOVK.DAT");
  const std::string keys_before = Bytes("DAT/ZAGOLOVK.K01");
  // Empties the buffer, so the title seen on the menu must have been read from the file.
  data::ZAG.ClearRecord();

  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Bytes("DAT/ZAGOLOVK.DAT"), before);
  EXPECT_EQ(Bytes("DAT/ZAGOLOVK.K01"), keys_before);
  // "МЕНЮ" centred in 40: 18 blanks before it, from column 21.
  EXPECT_NE(screen_at_wait[5].find("║" + std::string(5 + 18, ' ') + "МЕНЮ" + std::string(18 + 4, ' ') + "║"),
            std::string::npos)
      << screen_at_wait[5];
}

TEST_F(StartupTest, AMissingKeyFileIsRebuiltAndRowTwentyFiveBlanked) {
  Install();
  struct Case {
    const char* removed;  // nothing when null
    bool row_25_blank;
  };
  // The order of the cases matters: the second run removes nothing and relies on the SOST.K02 that
  // the first one rebuilt. The marks go on row 25 at the seventh wait and are read at the eighth,
  // so only the opening of SOST can have blanked them.
  for (const Case c : {Case{"DAT/SOST.K02", true}, Case{nullptr, false}}) {
    Fresh();
    if (c.removed) fs::remove(c.removed);
    const std::string marks(80, 'X');
    std::string row_25_after_sost;
    int waits = 0;
    SetWaitHook([&] {
      ++waits;
      if (waits == 7) screen::SHOW(25, 1, marks);  // after GRUP, before SOST
      if (waits == 8) row_25_after_sost = h.Text(25, 1, 80);
    });
    EXPECT_EQ(Run(), -1) << "the start-up goes on to the menu";
    EXPECT_EQ(row_25_after_sost, c.row_25_blank ? std::string(80, ' ') : marks)
        << (c.removed ? c.removed : "nothing removed");
    EXPECT_TRUE(fs::exists("DAT/SOST.K02"));
  }
}

TEST_F(StartupTest, ARefusedShareStopsUntilEsc) {
  Install();
  // Header attribute bit 10h: SHARE posts 27 and leaves the file closed.
  PatchByte("DAT/GRUP.DAT", 2, static_cast<char>(0xA0 | 0x10));
  std::vector<std::string> stops;
  screen::SetKeyWaitHook([&] { stops.push_back(h.Text(13, 18, 46)); });
  EXPECT_EQ(Run({kEnter, kEsc}), 0);
  // The message is cut to the 46 columns of the box: "Cannot Share " and the 12 characters of the
  // name make 25, and 21 of the blanks that pad the name fill the rest. The error text lies beyond
  // the cut.
  const std::string shown = screen::Center("Cannot Share DAT\\GRUP.DAT" + std::string(21, ' '), 46);
  EXPECT_EQ(stops, (std::vector<std::string>{shown, shown})) << "Enter shows the same screen again";
  EXPECT_TRUE(AllClosed()) << "the files opened before are closed on the way out";
}

TEST_F(StartupTest, TheStopMessageNamesTheFileInSixtyFourCharacters) {
  files::Post(files::kFileMismatch);
  const std::string error = files::ERROR();
  ASSERT_FALSE(error.empty());
  for (const char* beginning : {"Cannot Share ", "Cannot Build ", "Cannot Create "}) {
    EXPECT_EQ(OpenFailureMessage(beginning, data::GRU),
              beginning + std::string("DAT\\GRUP.DAT") + std::string(52, ' ') + " - Error: " + error);
  }
  files::Post(0);
}

TEST_F(StartupTest, ADamagedSignatureEndsInTheHaltReport) {
  Install();
  PatchByte("DAT/UPR.DAT", 0, 'X');
  std::vector<std::string> report;
  // Replaces the throwing on_idle, so it must follow Install, whose Fresh would put that one back.
  // Enter is supplied once the report is captured, and the program then ends by itself.
  h.keyboard.on_idle = [&] {
    report = h.ScreenText();
    h.keyboard.Push(kEnter);
  };
  EXPECT_EQ(Run(), 255);
  std::string all;
  for (const auto& row : report) all += row + "\n";
  EXPECT_NE(all.find("Program Halt"), std::string::npos) << all;
  EXPECT_NE(all.find("ERROR CODE:36"), std::string::npos) << all;
  EXPECT_TRUE(AllClosed());
}

TEST_F(StartupTest, CtrlBreakShowsTheStopScreen) {
  Install();
  // At the menu's first key wait: Ctrl+Break noted during a file wait; Enter
  // goes on, the next one with Esc ends the program.
  int breaks = 0;
  // Each key is queued before CheckBreak, which shows the stop screen and reads the key within the
  // call. The first call returns after Enter; the second must not return, so ADD_FAILURE is
  // reached only if Esc fails to end the program. A further key wait throws and makes Run give -1.
  h.keyboard.on_idle = [&] {
    ++breaks;
    if (breaks == 1) {
      h.keyboard.Push(kEnter);
      h.keyboard.breaks = 1;
      files::CheckBreak();
      EXPECT_EQ(h.keyboard.keys.size(), 0u) << "the stop screen took the Enter";
      h.keyboard.Push(kEsc);
      h.keyboard.breaks = 1;
      files::CheckBreak();
      ADD_FAILURE() << "Esc on the stop screen ends the program";
    }
    throw Waiting{};
  };
  std::string title;
  screen::SetKeyWaitHook([&] { title = h.Text(11, 16, 50); });
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(title.find("Program Stop"), std::string::npos);
  EXPECT_TRUE(AllClosed());
}

TEST_F(StartupTest, F1ShowsTheHelpPageOfTheWindow) {
  {
    // The inner block closes the stream, and so writes the file out, before Run needs it. The
    // words after @ match the names of the window definitions, TGMENU and EXIIT.
    std::ofstream help("ZENKA.HLP", std::ios::binary);
    help << pc::ToCp866("@TGMENU\nВыберите пункт меню.\n@EXIIT\nВыход из программы.\n");
  }
  std::vector<std::string> screens;
  screen::SetKeyWaitHook([&] {
    std::string all;
    for (const auto& row : h.ScreenText()) all += row;
    screens.push_back(all);
  });
  // F1 in the menu, Esc closes the help; Esc opens the confirmation, F1
  // there, Esc; then leave.
  EXPECT_EQ(Run({kF1, kEsc, kEsc, kF1, kEsc, kEnd, kEnter}), 0);
  auto shown = [&](const std::string& text) {
    for (std::size_t i = 0; i < screens.size(); ++i)
      if (screens[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  const int menu_help = shown("Выберите пункт меню.");
  const int exit_help = shown("Выход из программы.");
  EXPECT_GE(menu_help, 0);
  EXPECT_GT(exit_help, menu_help);
  // Without this guard a -1 would be cast to a huge index.
  if (exit_help >= 0) {
    EXPECT_EQ(screens[static_cast<std::size_t>(exit_help)].find("Выберите пункт меню."),
              std::string::npos);
  }
}

TEST_F(StartupTest, RunprocCutsTheCommandToTwentyAndTrimsIt) {
  setenv("COMSPEC", "/bin/sh", 1);
  struct Case {
    const char* command;
    const char* made;  // the file the command creates
  };
  // "touch " takes 6 of the 20 characters and leaves 14 letters, A to N. The second command is 19
  // long, so nothing is cut and only the blanks around it go.
  for (const Case c : {Case{"touch ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMN"},
                       Case{"   touch TRIMMED   ", "TRIMMED"}}) {
    const int suspends = h.display.suspends;
    pc::Video::Get().SetCursor(0, 0);
    G_RUNPROC(c.command);
    EXPECT_TRUE(fs::exists(c.made)) << c.command;
    EXPECT_EQ(h.display.suspends, suspends + 1) << "the terminal is handed to the child";
    EXPECT_EQ(h.display.resumes, h.display.suspends) << "and taken back";
    EXPECT_EQ(pc::Video::Get().State().cursor_row, 24);
    EXPECT_EQ(pc::Video::Get().State().cursor_col, 0);
  }
  EXPECT_FALSE(fs::exists("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
}

TEST_F(StartupTest, TheNormalEndClosesEveryFile) {
  // Ctrl+Esc takes the place of Esc in the key script of Install. KeepRunning is read before any
  // Fresh can reset it.
  EXPECT_EQ(Run({kCtrlEsc, kEnd, kEnter}), 0);
  EXPECT_TRUE(AllClosed());
  EXPECT_EQ(data::State().KeepRunning, 0);
}

}  // namespace
}  // namespace shell
