// The progress box on the headless machine: its cells after SETWAIT and the
// bar and percentage after each WAIT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/headless.h"
#include "pc/test/case_print.h"
#include "tutor/data/program_state.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/startup.h"
#include "tutor/shell/windows.h"

namespace shell {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class ProgressBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::ResetState();
    data::ResetProgramState();
    SetWaitHook(nullptr);
  }
  void TearDown() override { SetWaitHook(nullptr); }

  int Attr(int row, int col) const { return h.AttrAt(row, col); }
  pc::Headless h;
};

TEST_F(ProgressBoxTest, SetwaitPaintsEveryCellOfTheBox) {
  screen::Procedure scope;
  screen::OPEN(WaitWindow());
  SETWAIT(pc::ToCp866("    ОТКРЫТИЕ БАЗ ДАННЫХ...    "), 10);

  EXPECT_EQ(h.Text(10, 22, 38), "╔" + Repeat("═", 36) + "╗");
  EXPECT_EQ(h.Text(11, 22, 38), "║" + std::string(36, ' ') + "║");
  EXPECT_EQ(h.Text(12, 22, 38), "║" + std::string(14, ' ') + "ВНИМАНИЕ !" + std::string(12, ' ') + "║");
  EXPECT_EQ(h.Text(13, 22, 38), "║   " + std::string("    ОТКРЫТИЕ БАЗ ДАННЫХ...    ") + "   ║");
  EXPECT_EQ(h.Text(14, 22, 38), "║   " + Repeat("░", 30) + "   ║");
  EXPECT_EQ(h.Text(15, 22, 38), "║   ПРОЦЕСС " + Repeat("Ё", 18) + "  0%   ║");
  EXPECT_EQ(h.Text(16, 22, 38), "║" + std::string(36, ' ') + "║");
  EXPECT_EQ(h.Text(17, 22, 38), "╚" + Repeat("═", 36) + "╝");

  struct Cell {
    int row, col, attr;
  };
  const std::vector<Cell> cells = {
      {10, 22, 0x3F}, {17, 59, 0x3F}, {12, 46, 0x3F}, {15, 55, 0x3F},  // frame, "!", "%": 15 on 3
      {13, 26, 0x3B}, {13, 55, 0x3B}, {14, 26, 0x3B}, {14, 55, 0x3B},  // message and bar: 11 on 3
      {15, 34, 0x30}, {15, 51, 0x30},                                  // the Ё row: 0 on 3
      {15, 52, 0x3E}, {15, 54, 0x3E},                                  // the percentage: 14 on 3
      {9, 22, 0x07}, {18, 59, 0x07}, {12, 21, 0x07}, {12, 60, 0x07},   // nothing outside
  };
  for (const Cell& c : cells)
    EXPECT_EQ(Attr(c.row, c.col), c.attr) << "row " << c.row << " col " << c.col;
  EXPECT_EQ(screen::CurrentColour(), -1) << "the colours are set back";
}

struct WaitCase {
  const char* name;
  int16_t total;
  std::vector<int16_t> steps;
  // After each step: the bar cells and the percentage on the screen.
  std::vector<int> cells;
  std::vector<std::string> percent;
};
void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name << ": total " << c.total << ", steps";
  for (int16_t s : c.steps) *os << " " << s;
}

class WaitTest : public ProgressBoxTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, BarAndPercentageAfterEachStep) {
  const WaitCase& c = GetParam();
  screen::Procedure scope;
  screen::OPEN(WaitWindow());
  SETWAIT(std::string(30, ' '), c.total);
  std::vector<int> cells;
  std::vector<std::string> percent;
  std::vector<uint64_t> pauses;
  SetWaitHook([&] {
    int n = 0;
    while (n < 30 && h.Text(14, 26 + n, 1) == "▓") {
      EXPECT_EQ(Attr(14, 26 + n), 0x38) << "the bar is 8 on 3";
      ++n;
    }
    for (int k = n; k < 30; ++k) EXPECT_EQ(h.Text(14, 26 + k, 1), "░");
    cells.push_back(n);
    percent.push_back(h.Text(15, 52, 3));
  });
  for (int16_t step : c.steps) {
    const uint64_t before = h.clock.now_ms;
    WAIT(step);
    pauses.push_back(h.clock.now_ms - before);
  }
  EXPECT_EQ(cells, c.cells);
  EXPECT_EQ(percent, c.percent);
  // Only a complete count pauses.
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const bool complete = data::State().WaitTotal <= [&] {
      int sum = 0;
      for (std::size_t k = 0; k <= i; ++k) sum += c.steps[k];
      return sum;
    }();
    if (complete)
      EXPECT_GE(pauses[i], 150u) << "step " << i;
    else
      EXPECT_EQ(pauses[i], 0u) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, WaitTest,
    ::testing::Values(
        // Thirds: the percentage is truncated, the full count shows 100.
        WaitCase{"Thirds", 3, {1, 1, 1}, {10, 20, 30}, {" 33", " 66", "100"}},
        // The start-up: ten files, then the final step of 100 that changes
        // nothing on the screen and pauses once more.
        WaitCase{"TenFilesThenTheFinalStep",
                 10,
                 {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100},
                 {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 30},
                 {" 10", " 20", " 30", " 40", " 50", " 60", " 70", " 80", " 90", "100", "100"}},
        // 29 / 100 * 100 is just under 29 in floating point: truncated, 28.
        WaitCase{"TruncatedJustUnder29", 100, {29}, {8}, {" 28"}},
        // A step that adds no cell leaves the percentage as it was drawn.
        WaitCase{"StepWithoutACell", 100, {1, 1, 2}, {0, 0, 1}, {"  0", "  0", "  4"}},
        // Past the total counts as complete.
        WaitCase{"PastTheTotal", 7, {1, 9}, {4, 30}, {" 14", "100"}}),
    pc::test::CaseName());

}  // namespace
}  // namespace shell
