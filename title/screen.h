// The text screen as the title draws on it: page 0 of the video memory
// with a cursor and a current colour, rows and columns counted from 1.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/video.h"

namespace title {

struct Rect {
  int left, top, right, bottom;  // inclusive, from 1
};

// The 2000 cells of the screen, character and attribute each, as the
// adapter keeps them.
using ScreenBuffer = std::array<uint8_t, pc::kPageBytes>;

class Screen {
 public:
  explicit Screen(pc::Video& video = pc::Video::Get()) : video_(video) {}

  // Attribute = background * 16 + foreground.
  void SetColors(int foreground, int background) {
    attr_ = static_cast<uint8_t>((background & 0x07) << 4 | (foreground & 0x0F));
  }
  // Changes only the foreground of the current colour.
  void SetForeground(int foreground) {
    attr_ = static_cast<uint8_t>((attr_ & 0xF0) | (foreground & 0x0F));
  }
  uint8_t Attr() const { return attr_; }

  // Blanks every cell in the current colour; cursor to column 1, row 1.
  void Clear();
  // Writes code page 866 text at the cursor in the current colour, the
  // cursor moving right; '\n' moves it to column 1 of the next row. Past
  // column 80 it goes on in the next row, and below row 25 the screen
  // scrolls up, as the BIOS teletype does.
  void Write(std::string_view text);
  void Put(uint8_t ch) { Write(std::string_view(reinterpret_cast<const char*>(&ch), 1)); }
  void GotoXY(int col, int row);
  int CursorCol() const { return video_.State().cursor_col + 1; }
  int CursorRow() const { return video_.State().cursor_row + 1; }

  uint8_t CharAt(int col, int row) const { return video_.Char(row - 1, col - 1); }
  uint8_t AttrAt(int col, int row) const { return video_.Attr(row - 1, col - 1); }
  void SetAttrAt(int col, int row, uint8_t attr) { video_.SetAttr(row - 1, col - 1, attr); }

  // Moves the rectangle's contents one line; the freed line is blanks in
  // `fill`.
  void ScrollUp(const Rect& r, uint8_t fill);
  void ScrollDown(const Rect& r, uint8_t fill);

  void Save(ScreenBuffer* buffer) const;
  void Restore(const ScreenBuffer& buffer);

 private:
  void NewLine();
  void BlankRow(const Rect& r, int row, uint8_t fill);
  void CopyRow(const Rect& r, int from, int to);

  pc::Video& video_;
  uint8_t attr_ = 0x07;
};

}  // namespace title
