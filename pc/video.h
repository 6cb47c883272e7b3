// The colour text adapter: seven display pages of 80 x 25 cells and the
// display controller's start address.
//
// Memory layout, as on the adapter: page p begins at byte p * 4000; a cell
// is two bytes, the code page 866 character, then the attribute (bits 0-3
// foreground, 4-6 background, 7 blink). What the screen shows is the 2000
// cells from the start address on, which is counted in cells and held in
// controller registers 12 (high byte) and 13 (low byte).
//
// The memory is a shared mapping (memfd). A child program started by kv
// finds it through the environment variable KV_VIDEO_FD and draws into the
// same memory, so its last picture stays under kv's windows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kScreenCells = kScreenRows * kScreenCols;  // 2000
constexpr int kPageBytes = kScreenCells * 2;             // 4000
constexpr int kDisplayPages = 7;
constexpr int kVideoBytes = kPageBytes * kDisplayPages;  // 28000

constexpr const char* kVideoFdEnv = "KV_VIDEO_FD";

// The part of the adapter that lives in the shared mapping.
struct VideoState {
  uint32_t magic;            // kVideoMagic once initialised
  uint8_t crtc_index;        // last value written to port 3D4h
  uint8_t crtc_start_hi;     // register 12
  uint8_t crtc_start_lo;     // register 13
  uint8_t cursor_row;        // 0-based
  uint8_t cursor_col;        // 0-based
  uint8_t cursor_visible;    // 0 hidden, 1 shown
  uint8_t border;            // border colour (0-15)
  uint8_t reserved;
  uint32_t generation;       // bumped by writers that want a repaint noticed
  uint8_t mem[kVideoBytes];  // pages 0-6
};
constexpr uint32_t kVideoMagic = 0x4B565644;  // "DVVK"

class Video {
 public:
  // The process's adapter: attached to KV_VIDEO_FD when that is set and
  // valid, otherwise a new mapping (blank pages, attribute 07h) whose
  // descriptor is put into KV_VIDEO_FD for children.
  static Video& Get();

  uint8_t* Memory() { return state_->mem; }
  const uint8_t* Memory() const { return state_->mem; }
  VideoState& State() { return *state_; }
  const VideoState& State() const { return *state_; }

  // Page 0 cell access, rows and columns from 0.
  uint8_t Char(int row, int col) const { return state_->mem[(row * kScreenCols + col) * 2]; }
  uint8_t Attr(int row, int col) const { return state_->mem[(row * kScreenCols + col) * 2 + 1]; }
  void SetChar(int row, int col, uint8_t c) { state_->mem[(row * kScreenCols + col) * 2] = c; }
  void SetAttr(int row, int col, uint8_t a) { state_->mem[(row * kScreenCols + col) * 2 + 1] = a; }

  // The visible cell (row, col) as the display shows it from the start
  // address; cells beyond the 28000 bytes read as blank, attribute 07h.
  uint8_t VisibleChar(int row, int col) const;
  uint8_t VisibleAttr(int row, int col) const;

  // Display controller ports 3D4h (index) and 3D5h (data); registers 12
  // and 13 are the start address, 14 and 15 the cursor position.
  void OutPort(uint16_t port, uint8_t value);
  uint16_t StartAddress() const {
    return static_cast<uint16_t>(state_->crtc_start_hi << 8 | state_->crtc_start_lo);
  }
  void SetStartAddress(uint16_t cells);

  void SetCursor(int row, int col) {
    state_->cursor_row = static_cast<uint8_t>(row);
    state_->cursor_col = static_cast<uint8_t>(col);
  }
  void ShowCursor(bool on) { state_->cursor_visible = on ? 1 : 0; }
  void SetBorder(uint8_t colour) { state_->border = colour; }

  // Clears all pages to blanks in attribute 07h and the start address to 0
  // (for tests and a fresh adapter).
  void Reset();

  int Fd() const { return fd_; }

 private:
  Video();
  VideoState* state_ = nullptr;
  int fd_ = -1;
};

}  // namespace pc
