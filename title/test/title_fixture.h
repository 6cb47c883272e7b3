// A title on the headless machine, and the sound events it is checked by.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pc/cp866.h"
#include "pc/headless.h"
#include "title/title_show.h"

namespace title {

using Event = pc::RecordingSpeaker::Event;

// Expected speaker events, in the recording speaker's terms.
class Sounds {
 public:
  Sounds& Tone(int hz) {
    if (hz > 18) events.push_back({hz, 0});  // lower ones leave the speaker as it was
    return *this;
  }
  Sounds& Silence() {
    events.push_back({0, 0});
    return *this;
  }
  Sounds& Wait(int ms) {
    events.push_back({-1, ms});
    return *this;
  }
  Sounds& ToneFor(int hz, int ms) { return Tone(hz).Wait(ms); }
  std::vector<Event> events;
};

// A display that calls a hook at every present (every wait presents).
class HookDisplay : public pc::HeadlessDisplay {
 public:
  void Present() override {
    HeadlessDisplay::Present();
    if (hook) hook();
  }
  std::function<void()> hook;
};

class TitleTest : public ::testing::Test {
 protected:
  TitleTest() { pc::Install({&machine.clock, &machine.speaker, &machine.keyboard, &display}); }

  void OnPresent(std::function<void()> hook) { display.hook = std::move(hook); }

  // Runs stages 0 to n - 1, then forgets their sound.
  void RunStagesBefore(int n) {
    void (TitleShow::*stages[])() = {
        &TitleShow::ClearScreen,      &TitleShow::DrawBanner,     &TitleShow::DrawAlphabetGrid,
        &TitleShow::FlyTitleLetters,  &TitleShow::GrowBigLetters, &TitleShow::ScrollTitleUp,
        &TitleShow::PlayFallingTones, &TitleShow::DrawCredits,    &TitleShow::SparkleUntilKey};
    for (int i = 0; i < n; ++i) (show.*stages[i])();
    machine.speaker.events.clear();
  }
  const std::vector<Event>& Events() const { return machine.speaker.events; }

  // Glyphs of the screen as UTF-8; columns and rows from 1.
  std::string Text(int col, int row, int n) const { return machine.Text(row, col, n); }
  std::string Glyph(uint8_t cp866) const {
    return pc::FromCp866(std::string(1, static_cast<char>(cp866)));
  }
  int Attr(int col, int row) const { return machine.AttrAt(row, col); }

  pc::Headless machine;
  HookDisplay display;
  Screen screen;
  Sound sound;
  KeyReader keys;
  TitleShow show{screen, sound, keys};
};

}  // namespace title
