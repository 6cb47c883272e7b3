// A headless machine with the screen layer in its start state, and a small
// list window shaped like the program's group list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/headless.h"
#include "pc/keys.h"
#include "pc/video.h"
#include "tutor/screen/screen.h"

namespace screen::test {

using namespace pc::literals;
namespace key = pc::key;

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { ResetState(); }
  ~ScreenTest() override { ResetState(); }

  void Keys(std::initializer_list<int> codes) { h.keyboard.Push(codes); }
  // The beeps heard: a tone of 150 Hz, 160 ms, then silence.
  int WarningBeeps() const {
    const auto& e = h.speaker.events;
    int n = 0;
    for (std::size_t i = 0; i + 2 < e.size(); ++i)
      if (e[i].hz == 150 && e[i + 1].hz == -1 && e[i + 1].ms == 160 && e[i + 2].hz == 0) ++n;
    return n;
  }
  std::string Text(int row, int col, int n) const { return h.Text(row, col, n); }

  pc::Headless h;
};

// 14 x 30 at row 11, column 25, colour 0 on 7: fields 1 and 2 stop fields,
// field 3 a list of 6 lines at window row 5, column 8 (screen rows 15-20,
// columns 32-48), 17 wide, bar 15 on 5; rows shown one column right of the
// bar's left end.
struct ListWindow {
  ListWindow() : def("TGSPR", 14, 30) {
    def.At(11, 25).Colour(Attr(0, 7));
    Group g = def.Repeat(6, 1, 1, 0, IndexVar(&bar_row));
    row_text = def.Display(5, 9, 15, kAsUnder, g);
    def.StopField();
    def.StopField();
    list = def.ListField(5, 8, 17, g, Attr(15, 5));
  }
  // Writes the rows' texts (blank for the others) while the window is open.
  void Rows(const std::vector<const char*>& texts) {
    int saved = bar_row, k = 0;
    for (const char* t : texts) {
      bar_row = ++k;
      row_text = pc::ToCp866(t);
    }
    for (bar_row = k + 1; bar_row <= 6; ++bar_row) row_text = "";
    bar_row = saved;
  }
  uint8_t bar_row = 1;
  WindowDef def;
  DisplayField row_text;
  int list = 0;
};

}  // namespace screen::test
