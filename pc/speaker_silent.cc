/*
 * Accepts tones and waits without acting on them, and reports itself inaudible so that callers can
 * tell.
 */
#include "pc/speaker.h"

namespace pc {

namespace {

class SilentSpeaker : public Speaker {
 public:
  void Tone(int) override {}
  void Silence() override {}
  void Elapse(int) override {}
  bool Audible() const override { return false; }
};

}  // namespace

std::unique_ptr<Speaker> MakeSilentSpeaker() { return std::make_unique<SilentSpeaker>(); }

}  // namespace pc
