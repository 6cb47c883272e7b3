// Keys read code by code, as the BIOS gives them.
#include <gtest/gtest.h>

#include <vector>

#include "pc/headless.h"
#include "pc/keys.h"
#include "title/bios_keys.h"

namespace title {
namespace {

namespace key = pc::key;

// Each case pushes one key and reads until nothing is waiting, so a missing code fails as surely
// as one too many. The table takes plain characters, both ends of function key blocks and the
// separate F12 codes.
TEST(BiosKeysTest, ExtendedKeysGiveZeroAndTheirScanCode) {
  struct Case {
    int code;
    std::vector<int> codes;
  } cases[] = {
      {'a', {'a'}},
      {0x9F, {0x9F}},  // Я
      {key::kEnter, {13}},
      {key::kEsc, {27}},
      {key::kBackspace, {8}},
      {key::kCtrlEnter, {10}},
      {key::Ctrl('C'), {3}},
      {key::kUp, {0, 72}},
      {key::kDown, {0, 80}},
      {key::kDel, {0, 83}},
      {key::kShiftTab, {0, 15}},
      {key::kCtrlPgUp, {0, 132}},
      {key::kCtrlLeft, {0, 115}},
      {key::F(1), {0, 59}},
      {key::F(10), {0, 68}},
      {key::F(12), {0, 134}},
      {key::ShiftF(1), {0, 84}},
      {key::CtrlF(10), {0, 103}},
      {key::AltF(12), {0, 140}},
      {key::Alt('X'), {0, 45}},
      {key::Alt('Q'), {0, 16}},
      {key::Alt('1'), {0, 120}},
      {key::Alt('0'), {0, 129}},
  };
  for (const Case& c : cases) {
    // A new machine and reader for each case, so that no leftover key or second code reaches the
    // next one.
    pc::Headless machine;
    machine.keyboard.Push(c.code);
    KeyReader reader;
    std::vector<int> got;
    while (reader.Waiting()) got.push_back(reader.Read());
    EXPECT_EQ(got, c.codes) << "key " << c.code;
    // Both codes of an extended key come from a single read of the keyboard.
    EXPECT_TRUE(machine.keyboard.keys.empty());
  }
}

TEST(BiosKeysTest, KeysComeInTheOrderTyped) {
  pc::Headless machine;
  machine.keyboard.Push({'x', key::kLeft, 'y'});
  KeyReader reader;
  std::vector<int> got;
  while (reader.Waiting()) got.push_back(reader.Read());
  // The 75 must come before 'y', although 'y' is already in the buffer when the 0 is returned.
  EXPECT_EQ(got, (std::vector<int>{'x', 0, 75, 'y'}));
}

TEST(BiosKeysTest, CtrlBreakIsWaitingAsTheKeyZeroZero) {
  pc::Headless machine;
  machine.keyboard.breaks = 1;
  KeyReader reader;
  ASSERT_TRUE(reader.Waiting());
  // The first call has already taken the break from the keyboard, so this answer rests on the
  // reader's own note of it.
  EXPECT_TRUE(reader.Waiting());  // still there until read
  EXPECT_EQ(reader.Read(), 0);
  ASSERT_TRUE(reader.Waiting());
  // The second zero is a code like any other, not a sign that nothing is there.
  EXPECT_EQ(reader.Read(), 0);
  EXPECT_FALSE(reader.Waiting());
}

TEST(BiosKeysTest, NothingWaitingWithoutKeys) {
  pc::Headless machine;
  KeyReader reader;
  EXPECT_FALSE(reader.Waiting());
  // Asking must not read, since a read with no key would block.
  EXPECT_EQ(machine.keyboard.reads, 0);
}

}  // namespace
}  // namespace title
