// The shared program state: one copy for the whole run, through which the
// procedures hand one another their choices and requests.
//
// Every member starts blank or zero (BoxLine with its box character) when
// the program starts; nothing resets a member but the procedures that own
// it. Texts are fixed-width code page 866 buffers without a terminator.
#pragma once

#include <array>
#include <cstdint>

namespace data {

// The codes of BrowseAction: what a list asks of a form or a picker, and
// the form's answer (ActionNone: nothing asked, or the operation was done).
// No procedure uses a code 4.
constexpr int16_t ActionNone = 0;
constexpr int16_t ActionInsert = 1;
constexpr int16_t ActionChange = 2;
constexpr int16_t ActionDelete = 3;
constexpr int16_t ActionAdded = 5;  // the list already added the record with the new code

// TestMode values.
constexpr uint8_t kTraining = 0;
constexpr uint8_t kCreditTest = 1;

struct ProgramState {
  ProgramState();

  int16_t BrowseAction;                  // SHORT
  std::array<char, 30> FormMessage;      // STRING(30), the message line of a form
  std::array<char, 1> BoxLine;           // STRING(1), the column separator of list rows

  int32_t CurTopic;     // TEM:KT
  int32_t CurSubtopic;  // PTE:KP
  int32_t CurExercise;  // UPR:KU
  int32_t CurTask;      // REZ:KZ
  int32_t CurGroup;     // GRU:KG
  int32_t CurPupil;     // SOS:KC

  uint8_t KeepRunning;  // the exit confirmation's answer: 1 stay, 0 leave
  uint8_t PickTopic;
  uint8_t PickSubtopic;
  uint8_t PickExercise;
  uint8_t PickGroup;
  uint8_t PickPupil;
  uint8_t PickCancelled;
  uint8_t TestMode;

  // The progress box.
  int16_t WaitTotal;
  int16_t WaitCount;
  uint8_t WaitCellsDue;    // 0-30
  uint8_t WaitCellsShown;  // 0-30
  uint8_t WaitPercent;
};

// The one copy.
ProgramState& State();
// Puts every member back to its value at the start of the program (tests
// that run the procedures several times in one process).
void ResetProgramState();

}  // namespace data
