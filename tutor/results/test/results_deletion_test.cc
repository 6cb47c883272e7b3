// The results deletion on the headless machine, over a temporary DAT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/headless.h"
#include "pc/keys.h"
#include "pc/test/temp_dat.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/files/statements.h"
#include "tutor/results/results_deletion.h"
#include "tutor/screen/screen.h"

namespace results {
namespace {

using namespace pc::key;

// Thrown by the key script when it runs dry: SERV waits for a key.
struct Waiting {};

class ServTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dat_.Enter("serv"));
    files::CREATE(data::REZ);
    files::CREATE(data::REE);
    files::SHARE(data::REZ);
    files::SHARE(data::REE);
    screen::ResetState();
    data::ResetProgramState();
    h.keyboard.on_idle = [this] {
      screens.push_back(h.ScreenText());
      attrs.clear();
      for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) attrs.push_back(h.AttrAt(r, c));
      throw Waiting{};
    };
  }
  void TearDown() override {
    files::CLOSE(data::REZ);
    files::CLOSE(data::REE);
    dat_.Leave();
  }

  void AddResult(int kc, int ku, int kz) {
    data::REZ.ClearRecord();
    data::REZ.KC = kc;
    data::REZ.KU = ku;
    data::REZ.KZ = kz;
    data::REZ.DATA = 70000;
    files::ADD(data::REZ);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  void AddSummary(int ku) {
    data::REE.ClearRecord();
    data::REE.KU = ku;
    files::ADD(data::REE);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  // Runs SERV on the keys; true when it returned, false when it waited
  // for a key after the last one.
  bool Run(const std::vector<int>& keys) {
    for (int k : keys) h.keyboard.Push(k);
    try {
      SERV();
      return true;
    } catch (const Waiting&) {
      return false;
    }
  }
  // Text of screen row `row` (UTF-8) from column `col`, `n` characters.
  std::string Text(int row, int col, int n) const {
    const std::string& r = screens.back()[static_cast<std::size_t>(row - 1)];
    std::size_t pos = 0, start = 0;
    for (int i = 1; i < col + n; ++i) {
      if (i == col) start = pos;
      pc::DecodeUtf8(r, &pos);
    }
    return r.substr(start, pos - start);
  }

  // Attribute of a cell as it stood at the last key wait.
  int Attr(int row, int col) const { return attrs[static_cast<std::size_t>((row - 1) * 80 + col - 1)]; }

  pc::Headless h;
  std::vector<std::vector<std::string>> screens;
  std::vector<int> attrs;
  pc::test::TempDat dat_;
};

TEST_F(ServTest, ConfirmationWindow) {
  EXPECT_FALSE(Run({}));
  // Window row r, column c stand at screen row r + 5, column c + 14.
  EXPECT_EQ(Text(6, 15, 1), "╔");
  EXPECT_EQ(Text(6, 65, 1), "╗");
  EXPECT_EQ(Text(10, 15, 1), "╠");
  EXPECT_EQ(Text(14, 65, 1), "╣");
  EXPECT_EQ(Text(20, 15, 1), "╚");
  EXPECT_EQ(Text(8, 27, 27), "УДАЛЕНИЕ РЕЗУЛЬТАТОВ РАБОТЫ");
  EXPECT_EQ(Text(11, 36, 9), "ВНИМАНИЕ!");
  EXPECT_EQ(Text(12, 19, 43), "Этот пункт головного меню удалит результаты");
  EXPECT_EQ(Text(13, 19, 43), "тестирования, которые были накоплены ранее.");
  EXPECT_EQ(Text(16, 28, 25), "Вы хотите удалить данные?");
  EXPECT_EQ(Text(18, 33, 5), " НЕТ ");
  EXPECT_EQ(Text(18, 42, 6), "  ДА  ");
  EXPECT_EQ(Attr(11, 36), 0x1E);
  EXPECT_EQ(Attr(18, 33), 0x3F);  // the highlight starts on " НЕТ "
  EXPECT_EQ(Attr(18, 42), 0x1F);
}

// Every way out but Enter on "  ДА  " keeps all results and the summary.
TEST_F(ServTest, LeavingWithoutDeletion) {
  struct Case {
    const char* what;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"Enter on НЕТ", {kEnter}},
      {"Esc", {kEsc}},
      {"Ctrl+Esc", {kCtrlEsc}},
      {"to ДА and back to НЕТ", {kRight, kLeft, kEnter}},
  };
  AddResult(1, 10, 1);
  AddResult(2, 10, 2);
  AddSummary(10);
  for (const Case& c : cases) {
    screen::ResetState();
    EXPECT_TRUE(Run(c.keys)) << c.what;
    EXPECT_EQ(files::RECORDS(data::REZ), 2u) << c.what;
    EXPECT_EQ(files::RECORDS(data::REE), 1u) << c.what;
  }
}

TEST_F(ServTest, YesEmptiesTheResultsOnly) {
  for (int kz = 1; kz <= 5; ++kz) AddResult(3, 20, kz);
  AddSummary(20);
  EXPECT_TRUE(Run({kRight, kEnter}));
  EXPECT_EQ(files::RECORDS(data::REZ), 0u);
  EXPECT_EQ(files::RECORDS(data::REE), 1u);
  // No result is found by key any more, and new results start at record 1.
  data::REZ.ClearRecord();
  data::REZ.KC = 3;
  data::REZ.KU = 20;
  data::REZ.KZ = 1;
  files::GET(data::REZ, data::REZ.UZK);
  EXPECT_NE(files::ERRORCODE(), 0);
  AddResult(4, 30, 1);
  EXPECT_EQ(files::POINTER(data::REZ), 1u);
  // Deleting from an already empty file leaves it empty.
  files::EMPTY(data::REZ);
  screen::ResetState();
  EXPECT_TRUE(Run({kRight, kEnter}));
  EXPECT_EQ(files::RECORDS(data::REZ), 0u);
}

}  // namespace
}  // namespace results
