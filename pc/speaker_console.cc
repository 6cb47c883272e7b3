// The Linux console's speaker: KIOCSOUND programs the PC's timer channel 2
// with a divider of its 1193180 Hz clock, and the tone sounds until it is
// set to 0. Works on a virtual console (or with write access to /dev/tty0).
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "pc/speaker.h"

namespace pc {

namespace {

constexpr long kTimerHz = 1193180;

// A descriptor of a virtual console, or -1. KDGKBTYPE answers only on one.
int OpenConsole(const char* path) {
  int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  char type = 0;
  if (ioctl(fd, KDGKBTYPE, &type) != 0 || ioctl(fd, KIOCSOUND, 0) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

class ConsoleSpeaker : public Speaker {
 public:
  explicit ConsoleSpeaker(int fd) : fd_(fd) {}
  ~ConsoleSpeaker() override {
    // A tone left on would outlast the program.
    ioctl(fd_, KIOCSOUND, 0);
    close(fd_);
  }
  ConsoleSpeaker(const ConsoleSpeaker&) = delete;
  ConsoleSpeaker& operator=(const ConsoleSpeaker&) = delete;

  void Tone(int hz) override {
    if (hz <= 18) return;
    // hz above the timer clock would give divider 0, which means off.
    long divider = hz > kTimerHz ? 1 : kTimerHz / hz;
    ioctl(fd_, KIOCSOUND, divider);
  }
  void Silence() override { ioctl(fd_, KIOCSOUND, 0); }
  void Elapse(int) override {}  // the hardware plays on by itself
  bool Audible() const override { return true; }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<Speaker> MakeConsoleSpeaker() {
  int fd = OpenConsole("/dev/tty0");
  if (fd < 0) fd = OpenConsole("/dev/tty");
  if (fd < 0) return nullptr;
  return std::make_unique<ConsoleSpeaker>(fd);
}

}  // namespace pc
