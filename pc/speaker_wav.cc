// The WAV file back end (KV_WAV): the speaker's sound written to a file.
//
// File layout (canonical PCM WAV, little-endian):
//   0 "RIFF"  4 u32 36 + data bytes  8 "WAVE"
//  12 "fmt "  16 u32 16  20 u16 1 (PCM)  22 u16 1 (mono)  24 u32 48000
//  28 u32 96000 (bytes a second)  32 u16 2 (bytes a frame)  34 u16 16 (bits)
//  36 "data"  40 u32 data bytes  44 samples, signed 16-bit
//
// The sizes are patched after every write, so the file is readable however
// the program ends. Samples always go to the file's real end and the sizes
// follow the real length: a child program (xqprun) inherits KV_WAV, starts
// the file anew and writes its sound while kv waits; kv's later sound then
// follows the child's instead of overwriting it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "pc/speaker.h"
#include "pc/speaker_wave.h"

namespace pc {

namespace {

constexpr off_t kHeaderBytes = 44;
// The RIFF size field must hold 36 + data bytes in 32 bits.
constexpr off_t kMaxData = 0xFFFFFFFFll - 36 - 1;
// Frames rendered and written at a time (one second), so a long stretch
// does not need a buffer of its whole length.
constexpr int kChunkFrames = kPcmRate;

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v));
  Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

bool WriteAll(int fd, const uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t w = pwrite(fd, p, n, at);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
    at += w;
  }
  return true;
}

class WavSpeaker : public Speaker {
 public:
  explicit WavSpeaker(int fd) : fd_(fd) {}
  ~WavSpeaker() override {
    PatchSizes();
    close(fd_);
  }
  WavSpeaker(const WavSpeaker&) = delete;
  WavSpeaker& operator=(const WavSpeaker&) = delete;

  bool WriteHeader() {
    uint8_t h[kHeaderBytes];
    std::copy_n("RIFF", 4, h);
    Put32(h + 4, 36);
    std::copy_n("WAVEfmt ", 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, 1);
    Put32(h + 24, kPcmRate);
    Put32(h + 28, kPcmRate * 2);
    Put16(h + 32, 2);
    Put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    Put32(h + 40, 0);
    return WriteAll(fd_, h, sizeof h, 0);
  }

  void Tone(int hz) override { wave_.Tone(hz); }
  void Silence() override { wave_.Silence(); }
  bool Audible() const override { return true; }

  void Elapse(int ms) override {
    if (ms <= 0 || failed_) return;
    int64_t frames = static_cast<int64_t>(ms) * (kPcmRate / 1000);
    off_t end = End();
    if (end < 0) return;
    while (frames > 0 && !failed_) {
      int n = static_cast<int>(frames < kChunkFrames ? frames : kChunkFrames);
      frames -= n;
      samples_.clear();
      wave_.Render(static_cast<size_t>(n), &samples_);
      off_t room = kMaxData - (end - kHeaderBytes);
      size_t bytes = samples_.size() * 2;
      if (room < static_cast<off_t>(bytes)) bytes = static_cast<size_t>(room) & ~size_t{1};
      if (bytes == 0) break;  // the format's 4 GiB are full: the rest is dropped
      bytes_.resize(bytes);
      for (size_t i = 0; i < bytes / 2; ++i)
        Put16(&bytes_[i * 2], static_cast<uint16_t>(samples_[i]));
      if (!WriteAll(fd_, bytes_.data(), bytes, end)) failed_ = true;
      else end += static_cast<off_t>(bytes);
    }
    PatchSizes();
  }

 private:
  // The file's real end; a header is written again when someone else left
  // less than one.
  off_t End() {
    struct stat st;
    if (fstat(fd_, &st) != 0) {
      failed_ = true;
      return -1;
    }
    if (st.st_size < kHeaderBytes) {
      if (ftruncate(fd_, 0) != 0 || !WriteHeader()) {
        failed_ = true;
        return -1;
      }
      return kHeaderBytes;
    }
    // An odd length (a torn write) would shift every later sample by a byte.
    return st.st_size & ~off_t{1};
  }

  void PatchSizes() {
    struct stat st;
    if (fstat(fd_, &st) != 0 || st.st_size < kHeaderBytes) return;
    off_t data = (st.st_size - kHeaderBytes) & ~off_t{1};
    if (data > kMaxData) data = kMaxData & ~off_t{1};
    uint8_t v[4];
    Put32(v, static_cast<uint32_t>(36 + data));
    WriteAll(fd_, v, 4, 4);
    Put32(v, static_cast<uint32_t>(data));
    WriteAll(fd_, v, 4, 40);
  }

  int fd_;
  bool failed_ = false;
  SquareWave wave_;
  std::vector<int16_t> samples_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<Speaker> MakeWavSpeaker(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  auto s = std::make_unique<WavSpeaker>(fd);
  if (!s->WriteHeader()) return nullptr;
  return s;
}

}  // namespace pc
