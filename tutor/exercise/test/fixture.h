// A temporary DAT with a task file, the headless machine and the exercise
// screen opened the way TEST1 opens it, for driving the engine's steps.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc/headless.h"
#include "tutor/screen/screen.h"

namespace exercise::test {

struct TaskDef {
  int32_t ku = 1;
  int32_t kz = 1;
  uint8_t vz = 1;
  std::string title;   // UTF-8
  std::string text;    // UTF-8, ZAD:PSCR
  std::string tmpl;    // UTF-8, ZAD:PCTR
  std::vector<std::string> names;  // UTF-8, ZAD:CHV 1..
  std::vector<uint8_t> fore, back;  // ZAD:CF, ZAD:CB 1..
  std::vector<std::string> answers;  // UTF-8, ZAD:PCDM 1..
};

class ExerciseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void AddTask(const TaskDef& t);
  // Opens the exercise screen, loads exercise ku and sets the cursor up.
  void Start(int32_t ku, bool credit_test = false);
  // The keys, then Ctrl+Esc, through the key loop.
  void Keys(const std::vector<int>& keys);
  // Warning beeps sounded since the last Keys or ClearSound.
  int Beeps() const;

  std::string Text(int row, int col, int n) const { return machine_.Text(row, col, n); }
  int Fore(int row, int col) const { return machine_.AttrAt(row, col) & 0x0F; }
  int Back(int row, int col) const { return (machine_.AttrAt(row, col) >> 4) & 0x07; }

  pc::Headless machine_;
  std::optional<screen::Procedure> scope_;
  std::string dir_;
  char old_[4096];
};

// The UTF-8 text padded with blanks to n characters.
std::string Pad(const std::string& utf8, int n);

}  // namespace exercise::test
