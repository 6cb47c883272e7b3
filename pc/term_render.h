// The visible 80 x 25 cells of the video memory drawn on a terminal through
// ncursesw.
//
// Only cells that differ from what the terminal shows are sent (a front
// copy is kept), so a Present with nothing changed sends no byte. Every
// cell byte is drawn as its code page 866 glyph: no byte of cell data ever
// reaches the terminal as a control character. A terminal smaller than
// 80 x 25 shows a request to enlarge it instead, wrapped at blanks to the
// terminal's width.
//
// Without colours (vt100, vt220, xterm-mono, an unknown TERM) a cell is in
// reverse video when its background is light (cyan or light grey), normal
// on every darker one, and bold when its foreground is bright: so the
// program's highlights (15 on 3 over 15 on 1, 15 on 5 over 0 on 7, 15 on 1
// over 0 on 3, 0 on 6 over 1 on 3) stay apart.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pc/term_colour.h"
#include "pc/video.h"

struct screen;  // ncurses' SCREEN

namespace pc {

struct RendererOptions {
  FILE* out = nullptr;
  FILE* in = nullptr;
  // Terminal names to try in turn (the first that the terminfo database
  // has wins).
  std::vector<std::string> terms;
};

// The request shown on a terminal smaller than 80 x 25.
extern const wchar_t kEnlargeRequest[];
// The request as the lines shown on a terminal `cols` wide: broken at
// blanks, a word longer than a line cut.
std::vector<std::wstring> EnlargeRequestLines(int cols);

class Renderer {
 public:
  // nullptr, with the reason in *error, when none of the names works.
  static std::unique_ptr<Renderer> Open(const RendererOptions& options, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Sends what changed in the visible cells and the cursor.
  void Present(Video& video);
  // The terminal now has rows x cols cells; the next Present repaints all.
  void Resize(int rows, int cols);
  // The terminal's contents are unknown: the next Present clears it and
  // sends every cell.
  void Invalidate();
  void Bell();
  // Hands the terminal back in its original modes (endwin).
  void Suspend();
  // Takes it back; the next Present repaints everything.
  void Resume();
  // Ends the ncurses session for good (idempotent).
  void Close();

  ColourMode colour_mode() const { return mode_; }
  // The terminal is too small: the request shows instead of the cells.
  bool showing_request() const { return showing_request_; }
  const std::string& term_name() const { return term_; }
  // Cells sent by the last Present (for the benchmark and tests).
  int cells_sent() const { return cells_sent_; }

 private:
  Renderer() = default;
  void InitColours();
  void DrawCell(int row, int col, uint8_t ch, uint8_t attr);
  // True when the visible cells and the cursor are what the last full
  // Present sent (one memcmp when the 2000 cells lie in one piece).
  bool Unchanged(const Video& video) const;
  void Remember(const Video& video);

  ::screen* screen_ = nullptr;
  std::string term_;
  ColourMode mode_ = ColourMode::kNone;
  bool open_ = false;
  bool suspended_ = false;
  bool front_valid_ = false;
  bool showing_request_ = false;
  bool cursor_known_ = false;
  bool cursor_visible_ = false;
  int cursor_row_ = 0, cursor_col_ = 0;
  int cells_sent_ = 0;
  std::array<uint16_t, kScreenCells> front_{};
  // The visible cells as the video memory held them at the last Present,
  // and the state that goes with them.
  std::array<uint8_t, kPageBytes> shown_bytes_{};
  uint16_t shown_start_ = 0;
  uint8_t shown_cursor_[3] = {};
};

}  // namespace pc
