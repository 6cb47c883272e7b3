// The square wave that the PCM back ends (ALSA, WAV file) make of the
// speaker's state: what the PC's timer channel 2 gives the speaker cone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pc/machine.h"

namespace pc {

constexpr int kPcmRate = 48000;  // frames a second, mono; 48 a millisecond
constexpr int16_t kPcmLevel = 8000;  // amplitude of the wave (about -12 dBFS)

class SquareWave {
 public:
  explicit SquareWave(int rate = kPcmRate) : rate_(rate) {}
  int rate() const { return rate_; }

  // Applies the speaker rules: a tone of 18 Hz or less changes nothing.
  void Tone(int hz) {
    if (hz <= 18) return;
    if (hz_ == 0) {
      phase_ = 0;
      high_ = true;
    }
    hz_ = hz;
  }
  void Silence() { hz_ = 0; }
  int hz() const { return hz_; }

  // Appends n frames of the current state. The phase carries over from one
  // call to the next, so a tone cut into many stretches stays one wave.
  // A tone at or above half the frame rate cannot be drawn as a square wave
  // at this rate and is not audible anyway: it comes out as silence.
  void Render(std::size_t n, std::vector<int16_t>* out);

 private:
  int rate_;
  int hz_ = 0;
  // Half-period accumulator: every frame adds 2 * hz; each time it passes
  // the frame rate the level flips, so the level flips 2 * hz times a second.
  int64_t phase_ = 0;
  bool high_ = true;
};

// How a stretch of `frames` goes to a sound device that holds `queued`
// frames not yet played. The program's work between two waits is time the
// device plays on without being fed, so the queue shrinks over a run; a
// short lead of `cushion` frames in front of the stretch absorbs that, and
// it is topped up (with the current state) when it ran low. A device that
// plays slower than the clock lets the queue grow; beyond `cushion` +
// `slack` the excess is taken off the stretch, so the sound stays within a
// few milliseconds of the picture.
struct PcmPlan {
  int64_t pad;    // frames of the current state written before the stretch
  int64_t write;  // frames of the stretch written (the rest is dropped)
};
inline PcmPlan PlanPcmWrite(int64_t queued, int64_t frames, int64_t cushion, int64_t slack) {
  if (queued < 0) queued = 0;
  if (queued < cushion) return {cushion - queued, frames};
  int64_t excess = queued - cushion - slack;
  if (excess <= 0) return {0, frames};
  return {0, excess >= frames ? 0 : frames - excess};
}

// The ALSA back end on a named device (MakeAlsaSpeaker uses "default";
// tests use "null", which every ALSA installation has).
std::unique_ptr<Speaker> MakeAlsaSpeakerOn(const char* device);

}  // namespace pc
