// PCM output through ALSA's "default" device: the speaker's square wave,
// mono signed 16-bit at 48 kHz (44.1 kHz when the device insists).
//
// Every write is non-blocking: a stretch is handed over right before the
// clock sleeps for it, and what does not fit is dropped rather than making
// the program wait. The device buffer is long enough for the longest single
// wait of the programs (300 ms); the lead in front of the sound is kept
// near kCushionMs (see PlanPcmWrite).
//
// The device is tried when the speaker is made and opened for good only at
// the first tone: a device without mixing serves one program at a time,
// and kv must leave it free for the title program it starts before it
// makes any sound of its own.
#include <alsa/asoundlib.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "pc/speaker.h"
#include "pc/speaker_wave.h"

namespace pc {

namespace {

constexpr int kCushionMs = 20;
constexpr int kSlackMs = 30;
constexpr unsigned kBufferUs = 400000;
constexpr unsigned kPeriodUs = 10000;

// ALSA reports its errors on stderr by default, which would land on the
// program's screen; the back end reports failure by returning nullptr.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool Configure(snd_pcm_t* pcm, unsigned* rate) {
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  if (snd_pcm_hw_params_any(pcm, hw) < 0) return false;
  if (snd_pcm_hw_params_set_rate_resample(pcm, hw, 1) < 0) return false;
  if (snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) return false;
  if (snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) < 0) return false;
  if (snd_pcm_hw_params_set_channels(pcm, hw, 1) < 0) return false;
  *rate = kPcmRate;
  if (snd_pcm_hw_params_set_rate(pcm, hw, *rate, 0) < 0) {
    *rate = 44100;
    if (snd_pcm_hw_params_set_rate(pcm, hw, *rate, 0) < 0) return false;
  }
  unsigned buffer_us = kBufferUs, period_us = kPeriodUs;
  int dir = 0;
  if (snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer_us, &dir) < 0) return false;
  dir = 0;
  if (snd_pcm_hw_params_set_period_time_near(pcm, hw, &period_us, &dir) < 0) return false;
  if (snd_pcm_hw_params(pcm, hw) < 0) return false;

  snd_pcm_sw_params_t* sw;
  snd_pcm_sw_params_alloca(&sw);
  if (snd_pcm_sw_params_current(pcm, sw) < 0) return false;
  // Start as soon as anything is queued: the first stretch must not wait
  // for a full buffer.
  if (snd_pcm_sw_params_set_start_threshold(pcm, sw, 1) < 0) return false;
  return snd_pcm_sw_params(pcm, sw) >= 0;
}

// An open, configured device, or nullptr.
snd_pcm_t* OpenDevice(const char* device, unsigned* rate) {
  snd_lib_error_set_handler(QuietAlsa);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  if (!Configure(pcm, rate)) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

class AlsaSpeaker : public Speaker {
 public:
  AlsaSpeaker(std::string device, unsigned rate) : device_(std::move(device)), wave_(static_cast<int>(rate)) {}
  ~AlsaSpeaker() override {
    if (!pcm_) return;
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
  }
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void Tone(int hz) override {
    wave_.Tone(hz);
    if (wave_.hz() != 0 && !pcm_ && !open_failed_) Open();
  }
  void Silence() override { wave_.Silence(); }
  bool Audible() const override { return true; }

  void Elapse(int ms) override {
    if (ms <= 0 || !pcm_) return;
    // Frames of the stretch; the remainder of a 44.1 kHz millisecond
    // carries over so that the sound keeps time over a long run.
    int64_t scaled = static_cast<int64_t>(ms) * wave_.rate() + remainder_;
    int64_t frames = scaled / 1000;
    remainder_ = scaled % 1000;

    snd_pcm_sframes_t queued = 0;
    snd_pcm_state_t state = snd_pcm_state(pcm_);
    if (state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SUSPENDED) {
      snd_pcm_recover(pcm_, state == SND_PCM_STATE_XRUN ? -EPIPE : -ESTRPIPE, 1);
    } else if (state == SND_PCM_STATE_RUNNING) {
      if (snd_pcm_delay(pcm_, &queued) < 0) queued = 0;
    }
    const int64_t per_ms = wave_.rate() / 1000;
    PcmPlan plan = PlanPcmWrite(queued, frames, kCushionMs * per_ms, kSlackMs * per_ms);
    samples_.clear();
    wave_.Render(static_cast<size_t>(plan.pad + plan.write), &samples_);
    // The stretch's frames beyond plan.write were dropped; the wave's phase
    // moves on as if they had played.
    if (plan.write < frames) {
      scratch_.clear();
      wave_.Render(static_cast<size_t>(frames - plan.write), &scratch_);
    }
    Write(samples_.data(), samples_.size());
  }

 private:
  void Open() {
    unsigned rate = 0;
    pcm_ = OpenDevice(device_.c_str(), &rate);
    open_failed_ = pcm_ == nullptr;
    if (pcm_ && static_cast<int>(rate) != wave_.rate()) {
      int hz = wave_.hz();
      wave_ = SquareWave(static_cast<int>(rate));
      wave_.Tone(hz);
    }
  }

  void Write(const int16_t* p, size_t n) {
    bool recovered = false;
    while (n > 0) {
      snd_pcm_sframes_t w = snd_pcm_writei(pcm_, p, n);
      if (w >= 0) {
        p += w;
        n -= static_cast<size_t>(w);
        continue;
      }
      if (w == -EAGAIN) return;  // the device is full: drop the rest
      if (recovered || snd_pcm_recover(pcm_, static_cast<int>(w), 1) < 0) return;
      recovered = true;
    }
  }

  std::string device_;
  snd_pcm_t* pcm_ = nullptr;
  bool open_failed_ = false;  // tried once at the first tone; not again
  SquareWave wave_;
  int64_t remainder_ = 0;
  std::vector<int16_t> samples_, scratch_;
};

}  // namespace

std::unique_ptr<Speaker> MakeAlsaSpeaker() { return MakeAlsaSpeakerOn("default"); }

std::unique_ptr<Speaker> MakeAlsaSpeakerOn(const char* device) {
  unsigned rate = 0;
  snd_pcm_t* probe = OpenDevice(device, &rate);
  if (!probe) return nullptr;
  snd_pcm_close(probe);
  return std::make_unique<AlsaSpeaker>(device, rate);
}

}  // namespace pc
