/*
 * Builds a string of escape sequences and UTF-8 text that repaints the visible cells without
 * ncurses. PictureBytes walks the cells row by row and calls Sgr when the attribute differs from
 * that of the cell before, so a run of one colour costs a single sequence.
 */
#include "pc/term_picture.h"

#include "pc/cp866.h"

namespace pc {

namespace {

std::string Sgr(uint8_t attr, ColourMode mode) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  // The leading 0 resets everything, so a sequence never depends on the attribute before it.
  std::string s = "\x1b[0";
  if (attr & 0x80) s += ";5";
  switch (mode) {
    case ColourMode::kDirect: {
      auto rgb = [](const char* lead, int pc) {
        uint32_t v = kVgaRgb[pc];
        return std::string(lead) + std::to_string(v >> 16) + ";" + std::to_string(v >> 8 & 0xFF) + ";" +
               std::to_string(v & 0xFF);
      };
      s += rgb(";38;2;", fg) + rgb(";48;2;", bg);
      break;
    }
    case ColourMode::kSixteen: {
      int f = TerminalColour(fg, mode);
      // Colours 0-7 use codes 30-37 and 8-15 use 90-97: 12 gives ";94".
      s += f < 8 ? ";3" + std::to_string(f) : ";9" + std::to_string(f - 8);
      s += ";4" + std::to_string(TerminalColour(bg, mode));
      break;
    }
    case ColourMode::kEight:
      if (fg & 8) s += ";1";
      s += ";3" + std::to_string(TerminalColour(fg, mode)) + ";4" + std::to_string(TerminalColour(bg, mode));
      break;
    case ColourMode::kNone:
      if (fg & 8) s += ";1";
      // Without colours, any background but black becomes reverse video.
      if (bg) s += ";7";
      break;
  }
  return s + "m";
}

}  // namespace

std::string PictureBytes(Video& video, ColourMode mode) {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  for (int r = 0; r < kScreenRows; ++r) {
    // Each row is addressed by itself, so the result does not depend on how the terminal wraps a
    // full line.
    out += "\x1b[" + std::to_string(r + 1) + ";1H";
    // No attribute equals -1, so every row starts with its own colours.
    int last = -1;
    for (int c = 0; c < kScreenCols; ++c) {
      const uint8_t attr = video.VisibleAttr(r, c);
      if (attr != last) out += Sgr(attr, mode);
      last = attr;
      AppendUtf8(&out, kCp866ToUnicode[video.VisibleChar(r, c)]);
    }
  }
  const VideoState& s = video.State();
  const int row = s.cursor_row < kScreenRows ? s.cursor_row : kScreenRows - 1;
  const int col = s.cursor_col < kScreenCols ? s.cursor_col : kScreenCols - 1;
  out += "\x1b[0m\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  return out;
}

}  // namespace pc
