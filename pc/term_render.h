// The visible 80 x 25 cells of the video memory drawn on a terminal through
// ncursesw.
//
// Only cells that differ from what the terminal shows are sent (a front
// copy is kept), so a Present with nothing changed sends no byte. Every
// cell byte is drawn as its code page 866 glyph: no byte of cell data ever
// reaches the terminal as a control character. A terminal smaller than
// 80 x 25 shows a one-line request to enlarge it instead.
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
  const std::string& term_name() const { return term_; }
  // Cells sent by the last Present (for the benchmark and tests).
  int cells_sent() const { return cells_sent_; }

 private:
  Renderer() = default;
  void InitColours();
  void DrawCell(int row, int col, uint8_t ch, uint8_t attr);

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
};

}  // namespace pc
