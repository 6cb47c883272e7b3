/*
 * Draws the video memory through ncurses and keeps a packed copy of each cell sent, so that
 * Present redraws only the differences. Open finds a usable terminal type and sets up the colour
 * pairs that DrawCell later picks from. Resize, Invalidate and Resume draw nothing themselves:
 * they drop what is known about the screen, and the next Present repaints it. Each call selects
 * its own screen first, because ncurses works on one current screen.
 */
#include "pc/term_render.h"

#include <curses.h>

#include <cwchar>

#include "pc/cp866.h"

namespace pc {

const wchar_t kEnlargeRequest[] =
    L"Увеличьте окно терминала до 80 x 25 / Enlarge the terminal to 80 x 25";

namespace {

// Colour pair of a cell: 1 + background * 16 + foreground (1-128). With
// 8 colours the bright bit is bold instead, so 64 pairs do. Pair 0 stays the
// terminal's default colours, which are no PC colour.
int PairOf(uint8_t attr, ColourMode mode) {
  // The blink bit is masked out of the background. Attribute 0x1E has foreground 14 and background
  // 1: pair 1 + 16 + 14 = 31, or with 8 colours 1 + 8 + 6 = 15.
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (mode == ColourMode::kEight) return 1 + bg * 8 + (fg & 7);
  return 1 + bg * 16 + fg;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Open(const RendererOptions& options, std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  for (const std::string& name : options.terms) {
    r->screen_ = newterm(name.c_str(), options.out, options.in);
    if (r->screen_) {
      r->term_ = name;
      break;
    }
  }
  if (!r->screen_) {
    if (error) *error = "unknown terminal type";
    return nullptr;
  }
  // A terminal that cannot move its cursor (TERM=dumb and the like) cannot
  // show a screen of cells at all.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
  // capability.
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    // open_ is still false here, so the destructor would not end this screen; it has to be done by
    // hand.
    endwin();
    delscreen(r->screen_);
    r->screen_ = nullptr;
    if (error) *error = "the terminal cannot move its cursor";
    return nullptr;
  }
  r->open_ = true;
  // Ctrl+C, Ctrl+Z and the like now arrive as bytes instead of raising signals.
  raw();
  noecho();
  // Keeps Enter (carriage return) apart from Ctrl+J (line feed) on input.
  nonl();
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  r->InitColours();
  return r;
}

Renderer::~Renderer() { Close(); }

void Renderer::InitColours() {
  if (!has_colors() || start_color() != OK) {
    mode_ = ColourMode::kNone;
    return;
  }
  mode_ = ColourModeFor(COLORS, tigetflag(const_cast<char*>("RGB")) > 0);
  if (mode_ == ColourMode::kNone) return;
  // The highest pair is 128 and pair numbers end at COLOR_PAIRS - 1, so 128 pairs are one too few
  // for 16 colours.
  if (mode_ != ColourMode::kEight && COLOR_PAIRS <= 128) mode_ = ColourMode::kEight;
  if (COLOR_PAIRS < 64) mode_ = ColourMode::kNone;
  if (mode_ == ColourMode::kNone) return;
  for (int attr = 0; attr < 128; ++attr) {
    int fg = attr & 0x0F, bg = attr >> 4;
    // A bright foreground shares the pair of its dim colour, which is set up already.
    if (mode_ == ColourMode::kEight && fg >= 8) continue;
    int pair = PairOf(static_cast<uint8_t>(attr), mode_);
    // With 64 pairs the last usable number is 63, so pair 64 (grey on grey) is left out here and
    // DrawCell replaces it.
    if (pair < COLOR_PAIRS)
      init_extended_pair(pair, TerminalColour(fg, mode_), TerminalColour(bg, mode_));
  }
}

void Renderer::DrawCell(int row, int col, uint8_t ch, uint8_t attr) {
  wchar_t text[2] = {static_cast<wchar_t>(kCp866ToUnicode[ch]), 0};
  attr_t a = A_NORMAL;
  int pair = 0;
  if (attr & 0x80) a |= A_BLINK;
  switch (mode_) {
    case ColourMode::kNone:
      if (attr & 0x08) a |= A_BOLD;
      if (attr & 0x70) a |= A_REVERSE;
      break;
    case ColourMode::kEight:
      if (attr & 0x08) a |= A_BOLD;
      pair = PairOf(attr, mode_);
      if (pair >= COLOR_PAIRS) {
        // Grey on grey on a terminal with only 63 pairs (the Linux console):
        // the grey background as reversed grey on black, without the glyph.
        pair = PairOf(0x07, mode_);
        a = (a & A_BLINK) | A_REVERSE;
        text[0] = L' ';
      }
      break;
    default:
      pair = PairOf(attr, mode_);
      break;
  }
  cchar_t cell;
  // The pair goes in through the last argument as an int; ncurses then ignores the short one
  // before it.
  setcchar(&cell, text, a, 0, &pair);
  mvadd_wch(row, col, &cell);  // ERR at the bottom right corner: the cell is still set
}

void Renderer::Present(Video& video) {
  // Cleared before the early returns, so a call that draws nothing reports 0.
  cells_sent_ = 0;
  if (!open_ || suspended_) return;
  set_term(screen_);
  bool changed = false;
  if (LINES < kScreenRows || COLS < kScreenCols) {
    // The request is drawn once and then left alone until the size changes or the screen is
    // invalidated.
    if (!showing_request_) {
      showing_request_ = true;
      // The request overwrites cells, so the front copy no longer matches the screen.
      front_valid_ = false;
      cursor_known_ = false;
      curs_set(0);
      erase();
      attr_set(A_NORMAL, 0, nullptr);
      if (mode_ != ColourMode::kNone) {
        int pair = PairOf(0x07, mode_);
        attr_set(A_NORMAL, 0, &pair);
      }
      mvaddnwstr(0, 0, kEnlargeRequest, COLS);
      attr_set(A_NORMAL, 0, nullptr);
      refresh();
    }
    return;
  }
  if (showing_request_) {
    showing_request_ = false;
    erase();
    clearok(curscr, TRUE);
    front_valid_ = false;
    changed = true;
  }
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const uint8_t ch = video.VisibleChar(r, c), attr = video.VisibleAttr(r, c);
      // Character in the low byte, attribute in the high one: 0x41 with attribute 0x1E is stored
      // as 0x1E41.
      const uint16_t packed = static_cast<uint16_t>(ch | attr << 8);
      uint16_t& shown = front_[r * kScreenCols + c];
      if (front_valid_ && shown == packed) continue;
      shown = packed;
      DrawCell(r, c, ch, attr);
      ++cells_sent_;
      changed = true;
    }
  }
  front_valid_ = true;
  const VideoState& s = video.State();
  const bool visible = s.cursor_visible != 0;
  const int row = s.cursor_row < kScreenRows ? s.cursor_row : kScreenRows - 1;
  const int col = s.cursor_col < kScreenCols ? s.cursor_col : kScreenCols - 1;
  // A hidden cursor may move without causing any output; its new place is used once it becomes
  // visible.
  const bool cursor_changed = !cursor_known_ || visible != cursor_visible_ ||
                              (visible && (row != cursor_row_ || col != cursor_col_));
  if (!changed && !cursor_changed) return;
  if (!cursor_known_ || visible != cursor_visible_) curs_set(visible ? 1 : 0);
  cursor_known_ = true;
  cursor_visible_ = visible;
  cursor_row_ = row;
  cursor_col_ = col;
  // With leaveok on, ncurses may leave the cursor wherever drawing ended, so it must be off for
  // move to count.
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) move(row, col);
  refresh();
}

void Renderer::Resize(int rows, int cols) {
  if (!open_) return;
  set_term(screen_);
  resizeterm(rows, cols);
  Invalidate();
}

void Renderer::Invalidate() {
  front_valid_ = false;
  // Also makes a terminal that is still too small get the request again.
  showing_request_ = false;
  cursor_known_ = false;
  if (!open_) return;
  set_term(screen_);
  clearok(curscr, TRUE);
}

void Renderer::Bell() {
  if (!open_ || suspended_) return;
  set_term(screen_);
  beep();
}

void Renderer::Suspend() {
  if (!open_ || suspended_) return;
  set_term(screen_);
  endwin();
  suspended_ = true;
}

void Renderer::Resume() {
  if (!open_) return;
  set_term(screen_);
  if (suspended_) {
    // Brings back the modes ncurses saved for the program; the refresh in the next Present
    // restores the screen.
    reset_prog_mode();
    suspended_ = false;
  }
  Invalidate();
}

void Renderer::Close() {
  if (!open_) return;
  set_term(screen_);
  // A suspended screen has had its endwin already.
  if (!suspended_) endwin();
  delscreen(screen_);
  screen_ = nullptr;
  open_ = false;
}

}  // namespace pc
