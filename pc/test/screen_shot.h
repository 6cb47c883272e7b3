// Test support: the headless machine's screen as it stood at one moment,
// kept by value (a test's windows close when it ends, the shot stays).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/headless.h"
#include "pc/video.h"

namespace pc::test {

struct ScreenShot {
  std::vector<std::string> rows;  // UTF-8, 80 glyphs each
  std::vector<std::vector<int>> attrs;
  bool cursor_visible = false;

  static ScreenShot Take(const Headless& h) {
    ScreenShot shot;
    shot.rows = h.ScreenText();
    for (int r = 1; r <= kScreenRows; ++r) {
      shot.attrs.emplace_back();
      for (int c = 1; c <= kScreenCols; ++c) shot.attrs.back().push_back(h.AttrAt(r, c));
    }
    shot.cursor_visible = Video::Get().State().cursor_visible != 0;
    return shot;
  }
  // n glyphs of row from column col, UTF-8.
  std::string Text(int row, int col, int n) const {
    const std::string& r = rows[static_cast<std::size_t>(row - 1)];
    std::size_t pos = 0, start = 0;
    for (int i = 1; i < col + n; ++i) {
      if (i == col) start = pos;
      DecodeUtf8(r, &pos);
    }
    return r.substr(start, pos - start);
  }
  int Attr(int row, int col) const {
    return attrs[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
  }
};

}  // namespace pc::test
