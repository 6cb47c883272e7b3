// The state of one running exercise: the task slots and the cursor of the
// exercise screen. Set up afresh by each TEST1; nothing carries over.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tutor/data/task_rules.h"

// The task kinds, the task limits (data::kLineWidth: task line positions
// 1..78, on the screen's columns 2..79) and the template classes are rules
// that kvmat checks the material by, in tutor/data/task_rules.h.
namespace exercise {

constexpr int kWords = 40;

// Arrays keep the system's 1-based numbering: element 0 is never used.
// SlotKind is a data::TaskKind; SlotMarkBack of a marking category that the
// task does not use is data::kUnusedCategory.
struct TaskSlot {
  int32_t SlotTaskNo = 0;
  std::string SlotText = std::string(data::kLineWidth, ' ');
  std::string SlotTitle = std::string(60, ' ');
  uint8_t SlotKind = 0;
  std::array<int32_t, data::kMaxRules + 1> SlotRules{};
  std::string SlotTemplate = std::string(data::kLineWidth, ' ');
  std::array<uint8_t, data::kCategories + 1> SlotMarkFore{};
  std::array<uint8_t, data::kCategories + 1> SlotMarkBack{};
  std::array<std::string, 3> SlotHints{"", std::string(data::kLineWidth, ' '),
                                       std::string(data::kLineWidth, ' ')};
  std::array<uint8_t, kWords + 1> SlotWordStart{};
  std::array<uint8_t, kWords + 1> SlotWordLen{};
  std::array<uint8_t, kWords + 1> SlotWordSource{};

  // Text and template by position 1..78 (anything else reads as a blank).
  char TextAt(int p) const { return p >= 1 && p <= data::kLineWidth ? SlotText[p - 1] : ' '; }
  char TemplateAt(int p) const {
    return p >= 1 && p <= data::kLineWidth ? SlotTemplate[p - 1] : ' ';
  }
  bool Done() const { return SlotText.find_first_not_of(' ') == std::string::npos; }
  // Leading word-list entries whose start is not 0.
  int WordCount() const;
};

struct FrameRunnerState {
  uint8_t row = 1, column = 8, leg = 1, direction = 0;
};

struct ExerciseSession {
  uint8_t TaskCount = 0;
  std::array<TaskSlot, data::kMaxTasks + 1> TaskSlots;  // slots 1..20
  std::array<uint8_t, data::kCategories + 1> MarkVerdict{};
  std::array<std::string, data::kCategories + 1> MarkedLetters;
  uint8_t CursorRow = 2, CursorColumn = 2;
  uint8_t HighlightRow = 3, HighlightColumn = 2;
  uint8_t CursorCellFore = 0, CursorCellBack = 0;
  int32_t IdleCount = 0;
  FrameRunnerState FrameRunner;
  std::string PupilLine = std::string(data::kLineWidth, ' ');
  // Set by LeaveExercise: the key loop ends and TEST1 returns.
  bool leaving = false;

  ExerciseSession();
  // The slot shown on the cursor's row.
  TaskSlot& CursorSlot() { return TaskSlots[static_cast<std::size_t>(CursorRow - 1)]; }
};

// The running exercise (one for the run; TEST1 sets it up afresh).
ExerciseSession& Session();
// Empties every slot and clears the check values, as at the start of TEST1.
void ResetSession();

}  // namespace exercise
