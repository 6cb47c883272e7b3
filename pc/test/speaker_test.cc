// The PCM back ends: the WAV file written through pc::Delay, the square
// wave, the lead control of the device writer, and the choice of back end.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc/headless.h"
#include "pc/speaker.h"
#include "pc/speaker_wave.h"

namespace fs = std::filesystem;

namespace {

uint32_t Get32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                               static_cast<uint8_t>(b[at + 2]) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}
uint16_t Get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// A WAV file as read back: the header checked field by field against the
// one format the back end writes, then the samples.
struct Wav {
  std::vector<int16_t> samples;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Wav ReadWav(const fs::path& p) {
  std::string b = Slurp(p);
  Wav w;
  EXPECT_GE(b.size(), 44u);
  if (b.size() < 44) return w;
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(Get32(b, 4), b.size() - 8) << "RIFF size";
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Get32(b, 16), 16u);
  EXPECT_EQ(Get16(b, 20), 1) << "PCM";
  EXPECT_EQ(Get16(b, 22), 1) << "mono";
  EXPECT_EQ(Get32(b, 24), 48000u);
  EXPECT_EQ(Get32(b, 28), 96000u);
  EXPECT_EQ(Get16(b, 32), 2);
  EXPECT_EQ(Get16(b, 34), 16);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(Get32(b, 40), b.size() - 44) << "data size";
  for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<int16_t>(Get16(b, i)));
  return w;
}

// Sign changes between neighbouring samples in [from, from + n).
int Crossings(const std::vector<int16_t>& s, size_t from, size_t n) {
  int count = 0;
  for (size_t i = from + 1; i < from + n && i < s.size(); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++count;
  return count;
}

bool AllZero(const std::vector<int16_t>& s, size_t from, size_t n) {
  for (size_t i = from; i < from + n; ++i)
    if (i >= s.size() || s[i] != 0) return false;
  return true;
}

constexpr size_t kPerMs = 48;

class WavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv-wav-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ / "out.wav";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_, path_;
};

TEST_F(WavTest, TonesThroughDelayHaveTheirFrequencies) {
  struct Stretch {
    int hz;  // 0: silence
    int ms;
  };
  const Stretch stretches[] = {{1000, 100}, {0, 50}, {150, 160}, {2200, 10}, {500, 10}, {0, 20}, {836, 18}};
  auto wav = pc::MakeWavSpeaker(path_);
  ASSERT_NE(wav, nullptr);
  ASSERT_TRUE(wav->Audible());
  {
    pc::Headless h;
    pc::Install({&h.clock, wav.get(), &h.keyboard, &h.display});
    for (const Stretch& p : stretches) {
      if (p.hz) wav->Tone(p.hz);
      else wav->Silence();
      pc::Delay(p.ms);
    }
    EXPECT_EQ(h.clock.now_ms, 10ull * 3600 * 1000 + 368);
  }
  wav.reset();

  Wav w = ReadWav(path_);
  size_t total = 0;
  for (const Stretch& p : stretches) total += static_cast<size_t>(p.ms) * kPerMs;
  ASSERT_EQ(w.samples.size(), total);
  size_t at = 0;
  for (const Stretch& p : stretches) {
    size_t n = static_cast<size_t>(p.ms) * kPerMs;
    SCOPED_TRACE(testing::Message() << p.hz << " Hz for " << p.ms << " ms");
    if (p.hz == 0) {
      EXPECT_TRUE(AllZero(w.samples, at, n));
    } else {
      // Two sign changes a period: 1000 Hz for 100 ms gives about 200.
      int expected = 2 * p.hz * p.ms / 1000;
      EXPECT_NEAR(Crossings(w.samples, at, n), expected, 2);
      EXPECT_FALSE(AllZero(w.samples, at, n));
    }
    at += n;
  }
}

TEST_F(WavTest, BeepIsA150HzToneFor160Ms) {
  auto wav = pc::MakeWavSpeaker(path_);
  ASSERT_NE(wav, nullptr);
  pc::Headless h;
  pc::Install({&h.clock, wav.get(), &h.keyboard, &h.display});
  pc::Beep(150, 16);
  pc::Delay(40);  // after the beep the speaker is silent again
  EXPECT_EQ(h.display.bells, 0);
  Wav w = ReadWav(path_);
  ASSERT_EQ(w.samples.size(), 200 * kPerMs);
  EXPECT_NEAR(Crossings(w.samples, 0, 160 * kPerMs), 48, 1);
  EXPECT_TRUE(AllZero(w.samples, 160 * kPerMs, 40 * kPerMs));
}

TEST_F(WavTest, ToneSplitOverManyWaitsIsOneWave) {
  // The phase carries over from one wait to the next: ten stretches of 7 ms
  // give the very samples of one stretch of 70 ms.
  auto render = [&](const fs::path& p, int stretches, int ms) {
    auto wav = pc::MakeWavSpeaker(p);
    EXPECT_NE(wav, nullptr);
    if (!wav) return std::vector<int16_t>{};
    wav->Tone(1100);
    for (int i = 0; i < stretches; ++i) wav->Elapse(ms);
    wav.reset();
    return ReadWav(p).samples;
  };
  std::vector<int16_t> whole = render(dir_ / "whole.wav", 1, 70);
  std::vector<int16_t> split = render(dir_ / "split.wav", 10, 7);
  ASSERT_EQ(whole.size(), 70 * kPerMs);
  EXPECT_EQ(split, whole);
  EXPECT_NEAR(Crossings(whole, 0, whole.size()), 154, 1);
}

TEST_F(WavTest, LowFrequenciesLeaveTheSpeakerAsItWas) {
  auto wav = pc::MakeWavSpeaker(path_);
  ASSERT_NE(wav, nullptr);
  wav->Tone(18);  // from silence: stays silent
  wav->Elapse(10);
  wav->Tone(1000);
  wav->Tone(5);  // a tone keeps sounding
  wav->Tone(0);
  wav->Tone(-150);
  wav->Elapse(10);
  wav->Tone(30000);  // beyond half the sample rate: inaudible, written as silence
  wav->Elapse(10);
  wav.reset();
  Wav w = ReadWav(path_);
  ASSERT_EQ(w.samples.size(), 30 * kPerMs);
  EXPECT_TRUE(AllZero(w.samples, 0, 10 * kPerMs));
  EXPECT_NEAR(Crossings(w.samples, 10 * kPerMs, 10 * kPerMs), 20, 1);
  EXPECT_TRUE(AllZero(w.samples, 20 * kPerMs, 10 * kPerMs));
}

TEST_F(WavTest, HeaderIsRightWhileTheSpeakerLivesAndAfter) {
  auto wav = pc::MakeWavSpeaker(path_);
  ASSERT_NE(wav, nullptr);
  EXPECT_TRUE(ReadWav(path_).samples.empty());
  wav->Tone(440);
  wav->Elapse(25);
  // Read while the speaker is alive, as after a kill: the sizes are patched.
  EXPECT_EQ(ReadWav(path_).samples.size(), 25 * kPerMs);
  wav->Silence();
  wav->Elapse(5);
  wav->Elapse(0);
  wav->Elapse(-3);
  EXPECT_EQ(ReadWav(path_).samples.size(), 30 * kPerMs);
  wav.reset();
  EXPECT_EQ(ReadWav(path_).samples.size(), 30 * kPerMs);
}

TEST_F(WavTest, ChildProgramsSoundComesBetween) {
  // kv's speaker stays open while a child (which inherits KV_WAV) makes
  // the file anew and writes its own sound; kv's next sound follows it.
  auto parent = pc::MakeWavSpeaker(path_);
  ASSERT_NE(parent, nullptr);
  {
    auto child = pc::MakeWavSpeaker(path_);
    ASSERT_NE(child, nullptr);
    child->Tone(1000);
    child->Elapse(100);
  }
  parent->Tone(150);
  parent->Elapse(160);
  parent.reset();
  Wav w = ReadWav(path_);
  ASSERT_EQ(w.samples.size(), 260 * kPerMs);
  EXPECT_NEAR(Crossings(w.samples, 0, 100 * kPerMs), 200, 1);
  EXPECT_NEAR(Crossings(w.samples, 100 * kPerMs, 160 * kPerMs), 48, 1);
}

TEST_F(WavTest, UnwritablePathGivesNoSpeaker) {
  EXPECT_EQ(pc::MakeWavSpeaker((dir_ / "no" / "such" / "dir.wav").string()), nullptr);
  EXPECT_EQ(pc::MakeWavSpeaker(dir_.string()), nullptr);  // a directory
}

TEST_F(WavTest, SoxReadsTheHeader) {
  if (system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  auto wav = pc::MakeWavSpeaker(path_);
  ASSERT_NE(wav, nullptr);
  wav->Tone(1000);
  wav->Elapse(500);
  fs::path info = dir_ / "info.txt";
  std::string cmd = "sox --i '" + path_.string() + "' > '" + info.string() + "' 2>&1";
  ASSERT_EQ(system(cmd.c_str()), 0) << Slurp(info);
  std::string text = Slurp(info);
  EXPECT_NE(text.find("Channels       : 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Sample Rate    : 48000"), std::string::npos) << text;
  EXPECT_NE(text.find("00:00:00.50 = 24000 samples"), std::string::npos) << text;
  EXPECT_NE(text.find("16-bit Signed Integer PCM"), std::string::npos) << text;
}

TEST(SquareWave, LevelsAndHalfPeriods) {
  // 1000 Hz at 48 kHz: 24 frames high, 24 low, starting high.
  pc::SquareWave w;
  std::vector<int16_t> s;
  w.Tone(1000);
  w.Render(96, &s);
  ASSERT_EQ(s.size(), 96u);
  for (size_t i = 0; i < s.size(); ++i)
    EXPECT_EQ(s[i], (i / 24) % 2 == 0 ? pc::kPcmLevel : -pc::kPcmLevel) << i;
  w.Silence();
  w.Render(10, &s);
  EXPECT_TRUE(AllZero(s, 96, 10));
}

TEST(PcmPlan, KeepsTheLeadNearTheCushion) {
  struct Case {
    int64_t queued, frames;
    pc::PcmPlan want;
  };
  // cushion 100 frames, slack 50
  const Case cases[] = {
      {0, 480, {100, 480}},     // a stopped device: the cushion first
      {-20, 480, {100, 480}},   // a negative delay (underrun) counts as empty
      {60, 480, {40, 480}},     // ran low: topped up
      {100, 480, {0, 480}},     // on the mark
      {150, 480, {0, 480}},     // within the slack
      {200, 480, {0, 430}},     // 50 frames ahead: taken off the stretch
      {1000, 480, {0, 0}},      // far ahead: the whole stretch dropped
  };
  for (const Case& c : cases) {
    pc::PcmPlan got = pc::PlanPcmWrite(c.queued, c.frames, 100, 50);
    EXPECT_EQ(got.pad, c.want.pad) << c.queued;
    EXPECT_EQ(got.write, c.want.write) << c.queued;
  }
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    if (old) old_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST_F(WavTest, MakeSpeakerFollowsTheSettings) {
  {
    ScopedEnv sound("KV_SOUND", "off");
    ScopedEnv wav("KV_WAV", path_.c_str());
    auto s = pc::MakeSpeaker();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Audible());
    EXPECT_FALSE(fs::exists(path_)) << "off wins over KV_WAV";
  }
  {
    ScopedEnv sound("KV_SOUND", nullptr);
    ScopedEnv wav("KV_WAV", path_.c_str());
    auto s = pc::MakeSpeaker();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Audible());
    s->Tone(1000);
    s->Elapse(10);
    s.reset();
    EXPECT_EQ(ReadWav(path_).samples.size(), 10 * kPerMs);
  }
}

TEST(SilentSpeaker, BeepFallsBackToTheBell) {
  auto s = pc::MakeSilentSpeaker();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->Audible());
  pc::Headless h;
  pc::Install({&h.clock, s.get(), &h.keyboard, &h.display});
  pc::Beep(150, 16);
  EXPECT_EQ(h.display.bells, 1);
}

TEST(DeviceSpeakers, OpeningWritesNothingToStderr) {
  // Without a device the back ends answer nullptr; with one they play. In
  // either case nothing may reach the terminal.
  fflush(stderr);
  char tmpl[] = "/tmp/kv-stderr-XXXXXX";
  int capture = mkstemp(tmpl);
  ASSERT_GE(capture, 0);
  int saved = dup(2);
  dup2(capture, 2);
  auto alsa = pc::MakeAlsaSpeaker();
  auto console = pc::MakeConsoleSpeaker();
  if (alsa) alsa->Elapse(1);
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  off_t size = lseek(capture, 0, SEEK_END);
  close(capture);
  unlink(tmpl);
  EXPECT_EQ(size, 0);
  if (alsa) {
    EXPECT_TRUE(alsa->Audible());
  }
  if (console) {
    EXPECT_TRUE(console->Audible());
  }
}

TEST(AlsaSpeaker, PlaysOnTheNullDevice) {
  // ALSA's null device takes the configuration and the writes of a real
  // one; a run of the title's kind of sound must go through without a stall
  // (a blocking write would hang here) and without a fault.
  auto s = pc::MakeAlsaSpeakerOn("null");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->Audible());
  for (int i = 0; i < 50; ++i) {
    s->Tone(200 + 40 * i);
    s->Elapse(i % 2 ? 10 : 300);
    s->Silence();
    s->Elapse(1);
  }
  EXPECT_EQ(pc::MakeAlsaSpeakerOn("no-such-device-kv"), nullptr);
}

TEST_F(WavTest, AlsaDeliversTheWaveToTheDevice) {
  // ALSA's file plugin records what reaches the device (raw S16 mono in
  // front of the null device, which plays at once, so every stretch gets
  // the lead of 20 ms in front of it).
  fs::path raw = dir_ / "pcm.raw";
  std::string device = "file:'" + raw.string() + "',raw";
  auto s = pc::MakeAlsaSpeakerOn(device.c_str());
  ASSERT_NE(s, nullptr);
  // The device opens at the first tone: silence before it is not sent.
  s->Tone(18);
  s->Elapse(30);
  s->Tone(1000);
  s->Elapse(100);
  s->Silence();
  s->Elapse(50);
  s.reset();
  std::string b = Slurp(raw);
  std::vector<int16_t> pcm;
  for (size_t i = 0; i + 1 < b.size(); i += 2) pcm.push_back(static_cast<int16_t>(Get16(b, i)));
  ASSERT_GE(pcm.size(), 150 * kPerMs);
  ASSERT_LE(pcm.size(), 190 * kPerMs);
  size_t tone_end = 0;
  for (size_t i = 0; i < pcm.size(); ++i)
    if (pcm[i] != 0) tone_end = i + 1;
  // The tone, lead included, then nothing but silence.
  EXPECT_GE(tone_end, 100 * kPerMs);
  EXPECT_LE(tone_end, 120 * kPerMs);
  EXPECT_NEAR(Crossings(pcm, 0, tone_end), 2 * static_cast<int>(tone_end / kPerMs), 2);
  EXPECT_GE(pcm.size() - tone_end, 50 * kPerMs);
}

}  // namespace
