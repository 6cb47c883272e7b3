/*
 * Holds the adapter's state in one mapping that a process either takes over through the
 * environment or creates itself. The constructor settles this once, at the first Get, and the
 * other methods then use state_ without checking it. Port writes change the start address and
 * cursor in that state, and the visible-cell reads apply the start address anew at each call.
 */
#include "pc/video.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pc {

namespace {

VideoState* MapFd(int fd) {
  void* p = mmap(nullptr, sizeof(VideoState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<VideoState*>(p);
}

}  // namespace

Video& Video::Get() {
  static Video video;
  return video;
}

Video::Video() {
  if (const char* env = std::getenv(kVideoFdEnv)) {
    char* end = nullptr;
    long fd = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && fd >= 0) {
      VideoState* s = MapFd(static_cast<int>(fd));
      // The number may name an unrelated descriptor in this process, so the magic decides.
      // Returning before Reset keeps the picture already in the memory.
      if (s && s->magic == kVideoMagic) {
        fd_ = static_cast<int>(fd);
        state_ = s;
        return;
      }
      if (s) munmap(s, sizeof(VideoState));
    }
  }
  int fd = memfd_create("kv-video", 0);  // inherited by children (no CLOEXEC)
  // A new memfd has length zero, and touching a page beyond its end would raise SIGBUS, so it is
  // sized before it is mapped.
  if (fd >= 0 && ftruncate(fd, sizeof(VideoState)) == 0) state_ = MapFd(fd);
  if (!state_) {
    // No shared memory: a private mapping still works for this process.
    if (fd >= 0) close(fd);
    fd = -1;
    void* p = mmap(nullptr, sizeof(VideoState), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      std::fprintf(stderr, "kv: cannot map the video memory: %s\n", std::strerror(errno));
      std::abort();
    }
    state_ = static_cast<VideoState*>(p);
  }
  fd_ = fd;
  Reset();
  state_->magic = kVideoMagic;
  if (fd_ >= 0) setenv(kVideoFdEnv, std::to_string(fd_).c_str(), 1);
}

void Video::Reset() {
  for (int i = 0; i < kVideoBytes; i += 2) {
    state_->mem[i] = ' ';
    state_->mem[i + 1] = 0x07;
  }
  state_->crtc_index = 0;
  state_->crtc_start_hi = state_->crtc_start_lo = 0;
  state_->cursor_row = state_->cursor_col = 0;
  state_->cursor_visible = 1;
  state_->border = 0;
  ++state_->generation;
}

uint8_t Video::VisibleChar(int row, int col) const {
  // With start address 80, cell (24, 0) is at (80 + 1920) * 2 = byte 4000, the first of page 1.
  std::size_t off = (static_cast<std::size_t>(StartAddress()) + row * kScreenCols + col) * 2;
  return off < kVideoBytes ? state_->mem[off] : ' ';
}

uint8_t Video::VisibleAttr(int row, int col) const {
  std::size_t off = (static_cast<std::size_t>(StartAddress()) + row * kScreenCols + col) * 2 + 1;
  return off < kVideoBytes ? state_->mem[off] : 0x07;
}

void Video::OutPort(uint16_t port, uint8_t value) {
  if (port == 0x3D4) {
    state_->crtc_index = value;
  } else if (port == 0x3D5) {
    switch (state_->crtc_index) {
      case 12: state_->crtc_start_hi = value; break;
      case 13: state_->crtc_start_lo = value; break;
      case 14: {
        // The cursor is kept as row and column, so the low byte is recomputed from them: row 12,
        // column 34 is 994 or 3E2h, and writing 1 gives 1E2h, which is 482 or row 6, column 2.
        int pos = (value << 8) | (state_->cursor_row * kScreenCols + state_->cursor_col) % 256;
        SetCursor(pos / kScreenCols % kScreenRows, pos % kScreenCols);
        break;
      }
      case 15: {
        int pos = ((state_->cursor_row * kScreenCols + state_->cursor_col) & 0xFF00) | value;
        SetCursor(pos / kScreenCols % kScreenRows, pos % kScreenCols);
        break;
      }
      default: break;
    }
  }
}

void Video::SetStartAddress(uint16_t cells) {
  // For 2000, which is 07D0h, register 12 gets 07h and register 13 gets D0h; the index stays at 13
  // afterwards.
  OutPort(0x3D4, 12);
  OutPort(0x3D5, static_cast<uint8_t>(cells >> 8));
  OutPort(0x3D4, 13);
  OutPort(0x3D5, static_cast<uint8_t>(cells & 0xFF));
}

}  // namespace pc
