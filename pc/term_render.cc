/*
 * Paints the PC text screen through curses, sending as little as it can. Open starts a curses
 * session and picks a colour mode; Present then compares the video memory with a copy of what was
 * last drawn and hands differing cells to DrawCell. Resize, Invalidate and Resume mark that copy
 * as stale, so the next Present draws in full. Methods that work on an already open session select
 * it with set_term first, since curses acts on one current screen.
 */
#include "pc/term_render.h"

#include <curses.h>

#include <cstring>
#include <cwchar>

#include "pc/cp866.h"

namespace pc {

const wchar_t kEnlargeRequest[] =
    L"Увеличьте окно терминала до 80 x 25 / Enlarge the terminal to 80 x 25";

std::vector<std::wstring> EnlargeRequestLines(int cols) {
  std::vector<std::wstring> lines;
  if (cols <= 0) return lines;
  const std::wstring text = kEnlargeRequest;
  const std::size_t width = static_cast<std::size_t>(cols);
  std::wstring line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(L' ', at);
    if (end == std::wstring::npos) end = text.size();
    std::wstring word = text.substr(at, end - at);
    at = end + 1;
    // Lines are filled greedily: at 20 columns the first two words make 9 + 1 + 4 = 14, and the
    // third would make 14 + 1 + 9 = 24, so it starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    // The line is empty whenever this cuts: a word wider than the terminal has just flushed it, so
    // the pieces keep their order.
    while (word.size() > width) {  // only on a terminal narrower than a word
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line += line.empty() ? word : L" " + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

namespace {

// Light backgrounds (cyan, light grey) in reverse video on a terminal
// without colours.
bool LightBackground(uint8_t attr) {
  const int bg = (attr >> 4) & 0x07;
  return bg == 3 || bg == 7;
}

// Colour pair of a cell: 1 + background * 16 + foreground (1-128). With
// 8 colours the bright bit is bold instead, so 64 pairs do. Pair 0 stays the
// terminal's default colours, which are no PC colour.
int PairOf(uint8_t attr, ColourMode mode) {
  // Attribute 0x1F gives 1 + 1 * 8 + 7 = 16 with eight colours and 1 + 1 * 16 + 15 = 32 otherwise.
  // Bit 7 is masked out; DrawCell turns it into blink.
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
  // (char*)-1 is terminfo's answer for a name that is no string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    // open_ is still false, so the destructor's Close will do nothing; the session has to be ended
    // and freed here.
    endwin();
    delscreen(r->screen_);
    r->screen_ = nullptr;
    if (error) *error = "the terminal cannot move its cursor";
    return nullptr;
  }
  r->open_ = true;
  raw();
  noecho();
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
  // Sixteen foregrounds on eight backgrounds use pairs 1 to 128, so COLOR_PAIRS must be at least
  // 129; with fewer, the mode falls back to eight colours.
  if (mode_ != ColourMode::kEight && COLOR_PAIRS <= 128) mode_ = ColourMode::kEight;
  // Exactly 64 is accepted although pair 64 (7 on 7) then has no slot; DrawCell has a substitute
  // for it.
  if (COLOR_PAIRS < 64) mode_ = ColourMode::kNone;
  if (mode_ == ColourMode::kNone) return;
  for (int attr = 0; attr < 128; ++attr) {
    int fg = attr & 0x0F, bg = attr >> 4;
    if (mode_ == ColourMode::kEight && fg >= 8) continue;
    int pair = PairOf(static_cast<uint8_t>(attr), mode_);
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
      if (LightBackground(attr)) a |= A_REVERSE;
      break;
    case ColourMode::kEight:
      if (attr & 0x08) a |= A_BOLD;
      pair = PairOf(attr, mode_);
      // For 0x77 the pair is 1 + 7 * 8 + 7 = 64, one past the last when COLOR_PAIRS is 64.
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
  setcchar(&cell, text, a, 0, &pair);
  mvadd_wch(row, col, &cell);  // ERR at the bottom right corner: the cell is still set
}

void Renderer::Present(Video& video) {
  cells_sent_ = 0;
  if (!open_ || suspended_) return;
  set_term(screen_);
  bool changed = false;
  if (LINES < kScreenRows || COLS < kScreenCols) {
    if (!showing_request_) {
      // Drawn once; later calls return early until the size suffices or Invalidate clears the
      // flag, which makes the request wrap anew after a resize.
      showing_request_ = true;
      front_valid_ = false;
      cursor_known_ = false;
      curs_set(0);
      erase();
      attr_set(A_NORMAL, 0, nullptr);
      if (mode_ != ColourMode::kNone) {
        int pair = PairOf(0x07, mode_);
        attr_set(A_NORMAL, 0, &pair);
      }
      const std::vector<std::wstring> lines = EnlargeRequestLines(COLS);
      for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i)
        mvaddnwstr(static_cast<int>(i), 0, lines[i].c_str(), COLS);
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
  // The cheap way out before the cell loop. It needs both flags, because the snapshot says nothing
  // about a terminal whose contents or cursor are unknown.
  if (front_valid_ && cursor_known_ && Unchanged(video)) return;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const uint8_t ch = video.VisibleChar(r, c), attr = video.VisibleAttr(r, c);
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
  Remember(video);
  const VideoState& s = video.State();
  const bool visible = s.cursor_visible != 0;
  // A cursor placed below or right of the screen is held at the last row or column: row 30 becomes
  // 24.
  const int row = s.cursor_row < kScreenRows ? s.cursor_row : kScreenRows - 1;
  const int col = s.cursor_col < kScreenCols ? s.cursor_col : kScreenCols - 1;
  const bool cursor_changed = !cursor_known_ || visible != cursor_visible_ ||
                              (visible && (row != cursor_row_ || col != cursor_col_));
  if (!changed && !cursor_changed) return;
  if (!cursor_known_ || visible != cursor_visible_) curs_set(visible ? 1 : 0);
  cursor_known_ = true;
  cursor_visible_ = visible;
  cursor_row_ = row;
  cursor_col_ = col;
  // With leaveok off, refresh leaves the terminal's cursor where move put it. The move has to
  // follow the cell loop, since mvadd_wch shifts the curses position too.
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) move(row, col);
  refresh();
}

bool Renderer::Unchanged(const Video& video) const {
  // The start address counts cells of two bytes, so 80 becomes byte offset 160. A page that runs
  // past the end of the video memory cannot be compared in one piece and counts as changed.
  const std::size_t at = std::size_t{video.StartAddress()} * 2;
  if (at + kPageBytes > static_cast<std::size_t>(kVideoBytes)) return false;
  const VideoState& s = video.State();
  return video.StartAddress() == shown_start_ && s.cursor_row == shown_cursor_[0] &&
         s.cursor_col == shown_cursor_[1] && s.cursor_visible == shown_cursor_[2] &&
         std::memcmp(video.Memory() + at, shown_bytes_.data(), kPageBytes) == 0;
}

void Renderer::Remember(const Video& video) {
  const std::size_t at = std::size_t{video.StartAddress()} * 2;
  shown_start_ = video.StartAddress();
  const VideoState& s = video.State();
  // Kept as the video state has it, before Present clamps it, because Unchanged compares unclamped
  // values.
  shown_cursor_[0] = s.cursor_row;
  shown_cursor_[1] = s.cursor_col;
  shown_cursor_[2] = s.cursor_visible;
  // Cells beyond the memory read as blanks: no snapshot, so the next
  // Present compares cell by cell.
  if (at + kPageBytes <= static_cast<std::size_t>(kVideoBytes))
    std::memcpy(shown_bytes_.data(), video.Memory() + at, kPageBytes);
  else
    shown_start_ = static_cast<uint16_t>(~0u);
}

void Renderer::Resize(int rows, int cols) {
  if (!open_) return;
  set_term(screen_);
  // Updates LINES and COLS, from which Present decides whether the screen fits.
  resizeterm(rows, cols);
  Invalidate();
}

void Renderer::Invalidate() {
  front_valid_ = false;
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
    reset_prog_mode();
    suspended_ = false;
  }
  Invalidate();
}

void Renderer::Close() {
  if (!open_) return;
  set_term(screen_);
  // A suspended session has already been through endwin. Clearing open_ below makes a second
  // Close, such as the destructor's, return at once.
  if (!suspended_) endwin();
  delscreen(screen_);
  screen_ = nullptr;
  open_ = false;
}

}  // namespace pc
