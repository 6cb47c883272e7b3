// The speaker and the waits of the title, in milliseconds of real time.
#pragma once

namespace title {

class Sound {
 public:
  // Starts a tone of hz; 18 Hz or less leaves the speaker as it was.
  void Tone(int hz);
  void Silence();
  // Lets the speaker play on for ms: presents the screen, then sleeps.
  void Wait(int ms);
  // A tone of hz for ms.
  void ToneFor(int hz, int ms) {
    Tone(hz);
    Wait(ms);
  }

  // With `fast` every wait is cut to nothing (the screen is still
  // presented), for runs under test that need not last.
  void SetFast(bool fast) { fast_ = fast; }
  bool Fast() const { return fast_; }

 private:
  bool fast_ = false;
};

}  // namespace title
