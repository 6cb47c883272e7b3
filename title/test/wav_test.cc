// The title's tones through the WAV back end: the file holds them at their
// frequencies, counted by the level changes of the square wave.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pc/speaker.h"
#include "title_fixture.h"

namespace title {
namespace {

constexpr int kFramesPerMs = 48;

// The samples start after the 44-byte header, low byte first. The uint8_t casts keep a byte of 80h
// or more from being sign-extended over the other: 34h, FFh gives FF34h, which is -204. A file
// that cannot be read gives an empty vector.
std::vector<int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples;
  for (std::size_t i = 44; i + 1 < data.size(); i += 2)
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(data[i]) |
                                           static_cast<uint8_t>(data[i + 1]) << 8));
  return samples;
}

// Level changes in frames [from, from + n).
int Flips(const std::vector<int16_t>& s, std::size_t from, std::size_t n) {
  // Zero counts as not negative, so silence has no flips. The change into the first frame of the
  // range is not counted.
  int flips = 0;
  for (std::size_t i = from + 1; i < from + n && i < s.size(); ++i)
    if ((s[i] < 0) != (s[i - 1] < 0)) ++flips;
  return flips;
}

class TitleWavTest : public TitleTest {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "title_wav_" + std::to_string(getpid()) + ".wav";
    wav_ = pc::MakeWavSpeaker(path_);
    ASSERT_TRUE(wav_);
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // Call this after RunStagesBefore: until then the recording speaker takes the sound, so the file
  // begins with the stage under test.
  void UseWav() { pc::Install({&machine.clock, wav_.get(), &machine.keyboard, &display}); }
  std::vector<int16_t> Samples() {
    // The installed speaker pointer dangles from here on, so no stage may play after Samples().
    wav_.reset();  // closes the file with its sizes patched
    return ReadSamples(path_);
  }

  std::string path_;
  std::unique_ptr<pc::Speaker> wav_;
};

TEST_F(TitleWavTest, GridAndFallingTonesAreInTheFile) {
  RunStagesBefore(2);
  UseWav();
  show.DrawAlphabetGrid();
  show.PlayFallingTones();
  std::vector<int16_t> s = Samples();

  struct Piece {
    int hz, ms;
  };
  std::vector<Piece> pieces;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 11; ++c) pieces.push_back({r * c * 200, 29});
  for (int w = 22; w >= 2; --w) pieces.push_back({38 * w, 40 - w});

  std::size_t at = 0;
  for (const Piece& p : pieces) {
    std::size_t n = static_cast<std::size_t>(p.ms) * kFramesPerMs;
    // A square wave changes level twice a period: 200 Hz for 29 ms gives 11.6 changes. The
    // tolerance takes up the phase at either end of the piece.
    double expected = 2.0 * p.hz * p.ms / 1000.0;
    EXPECT_NEAR(Flips(s, at, n), expected, 2.5) << p.hz << " Hz for " << p.ms << " ms";
    at += n;
  }
  // Silence() between tones adds no frames: 957 ms of grid and 588 ms of falling tones make 1545 *
  // 48 = 74160.
  EXPECT_EQ(s.size(), at);
}

TEST_F(TitleWavTest, WiggleTonesAlternateWithSilence) {
  RunStagesBefore(3);
  UseWav();
  show.FlyLetter(1);
  std::vector<int16_t> s = Samples();
  const int hz[] = {1000, 2200, 2500, 500};
  std::size_t piece = 10 * kFramesPerMs;
  for (int n = 0; n < 20; ++n) {
    // Each tone and the silence after it take 960 frames, so tone 3 starts at frame 2880.
    std::size_t at = static_cast<std::size_t>(n) * 2 * piece;
    EXPECT_NEAR(Flips(s, at, piece), 2.0 * hz[n % 4] / 100.0, 2.5) << n;
    bool quiet = true;
    for (std::size_t i = at + piece; i < at + 2 * piece && i < s.size(); ++i)
      quiet = quiet && s[i] == 0;
    EXPECT_TRUE(quiet) << n;
  }
  // The flight: 12 steps of 20 ms, the first two below what sounds.
  std::size_t flight = 20 * 2 * piece;
  std::size_t step = 20 * kFramesPerMs;
  EXPECT_EQ(Flips(s, flight, 2 * step), 0);
  // Step n, from 0, has 3 * (1 + 3n) Hz, so step 11 gives about four changes in 20 ms.
  EXPECT_NEAR(Flips(s, flight + 11 * step, step), 2.0 * 102 / 50.0, 2.5);  // 102 Hz
  EXPECT_EQ(s.size(), flight + 12 * step);
}

}  // namespace
}  // namespace title
