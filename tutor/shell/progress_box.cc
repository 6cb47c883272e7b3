// SETWAIT and WAIT: the progress box inside WaitWindow (rows 10-17,
// columns 22-59), a bar of 30 cells at row 14, column 26, and the
// percentage right-aligned in columns 52-54 of row 15.
#include <cmath>
#include <string>

#include "pc/cp866.h"
#include "pc/machine.h"
#include "tutor/data/program_state.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/startup.h"

namespace shell {

using namespace pc::literals;

namespace {

constexpr int kBoxWidth = 38;
constexpr int kBarCells = 30;

std::function<void()>& WaitHook() {
  static std::function<void()> hook;
  return hook;
}

void ShowIn(int fore, int back, int row, int col, std::string_view text) {
  screen::SETCOLOR(fore, back);
  screen::SHOW(row, col, text);
}

void ShowPercent(uint8_t percent) {
  screen::SETCOLOR(14, 3);
  screen::SHOW(15, 52, percent, screen::Picture::Number(3));
}

std::string Times(std::string_view one, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += one;
  return s;
}

}  // namespace

void SetWaitHook(std::function<void()> hook) { WaitHook() = std::move(hook); }

void SETWAIT(std::string_view message, int16_t total) {
  data::ProgramState& st = data::State();
  st.WaitTotal = total;
  st.WaitPercent = 0;
  st.WaitCellsShown = 0;
  st.WaitCellsDue = 0;
  st.WaitCount = 0;

  const std::string side = screen::BoxLine(screen::BoxRow::kSide, kBoxWidth);
  std::string text(message.substr(0, 30));
  text.resize(30, ' ');
  // The order of the writes is the box's own: the "%" and the percentage
  // go over cells that the rows before them wrote.
  ShowIn(15, 3, 10, 22, screen::BoxLine(screen::BoxRow::kTop, kBoxWidth));
  ShowIn(15, 3, 11, 22, side);
  ShowIn(15, 3, 12, 22, "║              ВНИМАНИЕ              ║"_cp);
  ShowIn(15, 3, 12, 46, "!");
  ShowIn(15, 3, 13, 22, side);
  ShowIn(15, 3, 16, 22, side);
  ShowIn(15, 3, 14, 22, side);
  ShowIn(15, 3, 17, 22, screen::BoxLine(screen::BoxRow::kBottom, kBoxWidth));
  ShowIn(15, 3, 15, 22, "║   ПРОЦЕСС                          ║"_cp);
  ShowIn(15, 3, 15, 55, "%");
  ShowIn(11, 3, 14, 26, Times("░"_cp, kBarCells));
  ShowIn(0, 3, 15, 34, Times("Ё"_cp, 19));
  ShowIn(11, 3, 13, 26, text);
  ShowPercent(st.WaitPercent);
  screen::SETCOLOR();
}

void WAIT(int16_t step) {
  data::ProgramState& st = data::State();
  st.WaitCount = static_cast<int16_t>(st.WaitCount + step);
  const bool complete = st.WaitCount >= st.WaitTotal;
  if (complete) {
    st.WaitCellsDue = kBarCells;
    st.WaitPercent = 100;
  } else {
    // The product in integers, the division in floating point; the
    // percentage divides first and then multiplies, both in double. Both
    // are truncated, never rounded (so 29 of 100 shows 28).
    const int32_t product = int32_t{st.WaitCount} * kBarCells;
    st.WaitCellsDue = static_cast<uint8_t>(std::trunc(static_cast<double>(product) / st.WaitTotal));
    st.WaitPercent = static_cast<uint8_t>(
        std::trunc(static_cast<double>(st.WaitCount) / static_cast<double>(st.WaitTotal) * 100.0));
  }
  if (st.WaitCellsDue > st.WaitCellsShown) {
    st.WaitCellsShown = st.WaitCellsDue;
    ShowIn(8, 3, 14, 26, Times("▓"_cp, st.WaitCellsDue));
    ShowPercent(st.WaitPercent);
    screen::SETCOLOR();
  }
  if (complete) pc::Delay(kWaitPauseMs);
  if (WaitHook()) WaitHook()();
}

}  // namespace shell
