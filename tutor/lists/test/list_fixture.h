// A headless machine, a temporary DAT with the catalogue files and the
// screen as it stood at each key wait: the common ground of the list tests.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pc/cp866.h"
#include "pc/headless.h"
#include "pc/keys.h"
#include "pc/test/screen_shot.h"
#include "pc/test/temp_dat.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/screen/screen.h"

namespace lists::testing {

// Thrown by the key script when a wait finds no key and no step: the list
// is left waiting.
struct Waiting {};

// The screen at a key wait, with what the list tests ask of it.
struct Snapshot : pc::test::ScreenShot {
  explicit Snapshot(pc::test::ScreenShot shot) : ScreenShot(std::move(shot)) {}

  // The first list line (1-6) whose first bar cell has the colour, 0 if none.
  int LineWith(int attr, int first_row = 17, int col = 15) const {
    for (int k = 0; k < 6; ++k)
      if (Attr(first_row + k, col) == attr) return k + 1;
    return 0;
  }
};

// Blank-padded to n glyphs.
inline std::string Padded(const std::string& utf8, int n) {
  std::size_t pos = 0;
  int glyphs = 0;
  while (pos < utf8.size()) {
    pc::DecodeUtf8(utf8, &pos);
    ++glyphs;
  }
  return utf8 + std::string(static_cast<std::size_t>(n > glyphs ? n - glyphs : 0), ' ');
}

// A loop that goes round without reading a key never reaches the script's
// end: after this long the test process is ended with a message instead of
// hanging. Every scenario here takes milliseconds.
constexpr unsigned kHangSeconds = 30;

inline void HangReport(int) {
  static const char kText[] = "\nthe test hung: a loop went round without reading a key\n";
  (void)!write(2, kText, sizeof kText - 1);
  _exit(3);
}

class ListFixture : public ::testing::Test {
 protected:
  static constexpr int kBar = 0x5F;     // white on magenta
  static constexpr int kWindow = 0x70;  // black on light grey

  void SetUp() override {
    signal(SIGALRM, HangReport);
    alarm(kHangSeconds);
    ASSERT_TRUE(dat_.Enter("lists"));
    screen::ResetState();
    data::ResetProgramState();
    for (files::DataFile* f : Files()) {
      files::CREATE(*f);
      ASSERT_EQ(files::ERRORCODE(), 0);
      f->ClearRecord();
    }
    h.keyboard.on_idle = [this] {
      waits.emplace_back(pc::test::ScreenShot::Take(h));
      if (steps.empty()) throw Waiting{};
      std::function<void()> step = std::move(steps.front());
      steps.pop_front();
      step();
    };
  }
  void TearDown() override {
    alarm(0);
    for (files::DataFile* f : Files()) files::CLOSE(*f);
    dat_.Leave();
  }

  static std::vector<files::DataFile*> Files() { return {&data::TEM, &data::PTE, &data::UPR, &data::ZAG, &data::SOS}; }

  // Pushes the keys, then runs proc; true when it returned, false when it
  // was left waiting for a key.
  bool Run(const std::function<void()>& proc, const std::vector<int>& keys = {}) {
    for (int k : keys) h.keyboard.Push(k);
    try {
      proc();
      return true;
    } catch (const Waiting&) {
      return false;
    }
  }
  // At the next wait that finds no key: do this (it may push keys).
  void Then(std::function<void()> step) { steps.push_back(std::move(step)); }
  const Snapshot& Last() const { return waits.back(); }

  static uint32_t AddTopic(int32_t kt, const std::string& utf8) {
    data::TEM.ClearRecord();
    data::TEM.KT = kt;
    data::TEM.TNAZ = pc::ToCp866(utf8);
    files::ADD(data::TEM);
    EXPECT_EQ(files::ERRORCODE(), 0);
    return files::POINTER(data::TEM);
  }
  static uint32_t AddSubtopic(int32_t kt, int32_t kp, const std::string& utf8) {
    data::PTE.ClearRecord();
    data::PTE.KT = kt;
    data::PTE.KP = kp;
    data::PTE.PNAZ = pc::ToCp866(utf8);
    files::ADD(data::PTE);
    EXPECT_EQ(files::ERRORCODE(), 0);
    return files::POINTER(data::PTE);
  }
  static uint32_t AddExercise(int32_t kp, int32_t ku, const std::string& utf8, uint8_t zach) {
    data::UPR.ClearRecord();
    data::UPR.KP = kp;
    data::UPR.KU = ku;
    data::UPR.UNAZ = pc::ToCp866(utf8);
    data::UPR.ZACH = zach;
    files::ADD(data::UPR);
    EXPECT_EQ(files::ERRORCODE(), 0);
    return files::POINTER(data::UPR);
  }

  pc::Headless h;
  std::vector<Snapshot> waits;
  std::deque<std::function<void()>> steps;

 private:
  pc::test::TempDat dat_;
};

}  // namespace lists::testing
