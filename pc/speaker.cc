/*
 * Draws the speaker's square wave as PCM samples, and picks the sound back end by trying the
 * makers in turn until one returns a speaker.
 */
#include "pc/speaker.h"

#include <cstdlib>
#include <string_view>

#include "pc/speaker_wave.h"

namespace pc {

void SquareWave::Render(std::size_t n, std::vector<int16_t>* out) {
  if (hz_ == 0 || 2 * hz_ >= rate_) {
    out->insert(out->end(), n, 0);
    return;
  }
  const int64_t step = 2 * static_cast<int64_t>(hz_);
  out->reserve(out->size() + n);
  for (std::size_t i = 0; i < n; ++i) {
    out->push_back(high_ ? kPcmLevel : static_cast<int16_t>(-kPcmLevel));
    phase_ += step;
    if (phase_ >= rate_) {
      // Keeping the remainder holds the average pitch. At 48000 frames and 1000 Hz the step is
      // 2000, a flip every 24 frames.
      phase_ -= rate_;
      high_ = !high_;
    }
  }
}

std::unique_ptr<Speaker> MakeSpeaker() {
  const char* sound = std::getenv("KV_SOUND");
  if (sound && std::string_view(sound) == "off") return MakeSilentSpeaker();
  const char* wav = std::getenv("KV_WAV");
  if (wav && *wav) {
    if (auto s = MakeWavSpeaker(wav)) return s;
  }
  if (auto s = MakeAlsaSpeaker()) return s;
  if (auto s = MakeConsoleSpeaker()) return s;
  return MakeSilentSpeaker();
}

}  // namespace pc
