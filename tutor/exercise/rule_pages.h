// The rule-page viewer: the rule pages of a task, built into display pages
// 1-6 behind the exercise screen and scrolled in and out by the display
// controller's start address. Display page 0, the exercise screen, is never
// written, so it comes back as it was.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "pc/video.h"
#include "tutor/data/task_rules.h"
#include "tutor/exercise/session.h"

namespace exercise {

// A task has at most data::kMaxRules rule pages of data::kRuleLines lines
// of data::kRuleWidth characters.

// The real time of one row step of a scroll, in or back.
constexpr int kScrollStepMs = 8;

// One text screen, row by row, character then attribute in each cell.
using PageImage = std::array<uint8_t, pc::kPageBytes>;

// Sets the start address (in cells) through ports 3D4h/3D5h, registers 12
// and 13.
void SetStartAddress(uint16_t cells);

// Sets row y (1-25) of rule page n of the slot from the PRA record buffer
// and rule_lines (1..20; element 0 unused). In the credit test only line 1
// is shown.
void BuildPageRow(PageImage& image, const TaskSlot& slot, int n, int y,
                  const std::array<std::string, data::kRuleLines + 1>& rule_lines,
                  bool credit_test);

// Tests: called after every row step of a scroll, with the new start
// address already set.
void SetScrollStepHook(std::function<void()> hook);

}  // namespace exercise
