/*
 * Compares the rows on the screen with the stored answers and, in a credit test, files a result
 * for each task compared. CheckTasks reads an unsolved row into the session's PupilLine and the
 * task record into data::ZAD, and the matching function for the task kind works from those two.
 * Marking also leaves its verdicts and marked letters in the session. StoreTaskResult picks all
 * this up, so it has to run before the next task is compared.
 */
#include "tutor/exercise/check.h"

#include <string>

#include "pc/machine.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/data/task_rules.h"
#include "tutor/exercise/exercise_start.h"
#include "tutor/exercise/key_loop.h"
#include "tutor/exercise/session.h"
#include "tutor/screen/screen.h"

namespace exercise {
namespace {

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// The text begins in column 2, so position p of the line is column p + 1.
std::string ReadRow(int row) {
  std::string line(data::kLineWidth, ' ');
  screen::READSCREEN(row, 2, screen::Var(line.data(), data::kLineWidth),
                     screen::Picture::Text(data::kLineWidth));
  return line;
}

// Spacing does not count here, and case counts only if the template holds CaseMark. Without the
// mark "Ab c" matches "abc"; with it, it does not.
bool LettersMatch(const TaskSlot& slot, const std::string& pupil) {
  const std::string got = WithoutBlanks(pupil);
  const std::string want = WithoutBlanks(data::ZAD.PCDM(1).view());
  if (slot.SlotTemplate.find(data::CaseMark) != std::string::npos) return got == want;
  return UPP(got) == UPP(want);
}

// The marks are the cell colours themselves. For category m the letters painted in its colours,
// read left to right, must equal the letters of answer line m + 1. Other marked characters are
// kept for the record but not compared, and a category with no answer letters passes if no letter
// is marked.
bool MarkingMatches(ExerciseSession& s, const TaskSlot& slot, int row) {
  bool failed = false;
  for (int m = 1; m <= data::kCategories; ++m) {
    const auto i = static_cast<std::size_t>(m);
    std::string expected;
    for (char c : data::ZAD.PCDM(m + 1).view())
      if (data::IsMarkLetter(c)) expected.push_back(c);
    const int fore = data::ZAD.CF(m), back = data::ZAD.CB(m);
    std::string& marked = s.MarkedLetters[i];
    marked.assign(data::kLineWidth, ' ');
    std::string letters;
    for (int p = 1; p <= data::kLineWidth; ++p) {
      if (screen::CELLFORE(row, p + 1) != fore || screen::CELLBACK(row, p + 1) != back) continue;
      const char c = s.PupilLine[static_cast<std::size_t>(p - 1)];
      marked[static_cast<std::size_t>(p - 1)] = c;
      if (data::IsMarkLetter(c)) letters.push_back(c);
    }
    if (letters != expected) {
      // The loop goes on after a mismatch, because the result record takes a verdict for all
      // categories.
      s.MarkVerdict[i] = 0;
      failed = true;
    } else {
      s.MarkVerdict[i] = slot.SlotMarkBack[i] == data::kUnusedCategory ? data::kRezUnusedCategory : 1;
    }
  }
  return !failed;
}

bool Matches(ExerciseSession& s, const TaskSlot& slot, int row) {
  switch (slot.SlotKind) {
    case data::KindLetters: return LettersMatch(slot, s.PupilLine);
    case data::KindMarking: return MarkingMatches(s, slot, row);
    case data::KindSpacing:
    // Blanks are part of the answer in these two kinds, so the full 78 characters must agree.
    case data::KindWordOrder: return s.PupilLine == data::ZAD.PCDM(1).view();
    default: return false;
  }
}

}  // namespace

// The 5th of March 2024 gives 5000000 + 30000 + 2024 = 5032024.
int32_t DateNumber() {
  const pc::DosDate d = pc::M().clock->Date();
  return d.day * 1000000 + d.month * 10000 + d.year;
}

void CheckTasks() {
  ExerciseSession& s = Session();
  // Takes the cursor's highlight off first: MarkingMatches reads cell colours, and a marked cell
  // under the cursor would otherwise not count as marked.
  screen::SETCOLOR(s.CursorCellFore, s.CursorCellBack);
  screen::PAINT(s.HighlightRow, s.HighlightColumn, 1, 1);
  screen::SETCOLOR(1, 3);
  const bool credit_test = data::State().TestMode == data::kCreditTest;
  for (int t = 1; t <= s.TaskCount; ++t) {
    TaskSlot& slot = s.TaskSlots[static_cast<std::size_t>(t)];
    if (slot.Done()) continue;
    s.PupilLine = ReadRow(t + 1);
    // A failed read leaves the fields of the last read that succeeded.
    data::ZAD.KZ = slot.SlotTaskNo;
    files::GET(data::ZAD, data::ZAD.ZADKA);
    const bool solved = Matches(s, slot, t + 1);
    // Blanking the text is the only trace a solved task leaves for Done() in the second loop. The
    // result record is not affected, as it is built from PupilLine.
    if (solved) slot.SlotText.assign(data::kLineWidth, ' ');
    if (credit_test) StoreTaskResult(t, solved);
  }
  int done = 0;
  screen::SETCOLOR(1, 3);
  for (int t = 1; t <= s.TaskCount; ++t) {
    if (!s.TaskSlots[static_cast<std::size_t>(t)].Done()) continue;
    screen::SHOW(t + 1, 2, std::string(data::kLineWidth, ' '));
    // The cleared row keeps no mark: a marked cell's colours, kept for the
    // cursor to give back, would leave a coloured blank behind it.
    if (t + 1 == s.HighlightRow) {
      s.CursorCellFore = 1;
      s.CursorCellBack = 3;
    }
    ++done;
  }
  screen::SETCOLOR(0, 14);
  screen::PAINT(s.HighlightRow, s.HighlightColumn, 1, 1);
  if (credit_test || done == s.TaskCount) LeaveExercise();
}

void StoreTaskResult(int t, bool solved) {
  using namespace files;
  ExerciseSession& s = Session();
  const TaskSlot& slot = s.TaskSlots[static_cast<std::size_t>(t)];
  data::ProgramState& state = data::State();
  auto set_key = [&] {
    data::REZ.KC = state.CurPupil;
    data::REZ.KU = state.CurExercise;
    data::REZ.KZ = slot.SlotTaskNo;
  };
  data::REZ.ClearRecord();
  set_key();
  GET(data::REZ, data::REZ.UZK);  // the first record of the key, when there are several
  const bool found = ERRORCODE() == 0;
  // Set after the read, which would overwrite it.
  data::REZ.DATA = DateNumber();
  // A failed read can leave another record's key in the buffer, so the key is filled in again
  // before ADD.
  if (!found) set_key();
  if (slot.SlotKind == data::KindMarking) {
    for (int m = 1; m <= data::kCategories; ++m) {
      data::REZ.REZ(m) = s.MarkVerdict[static_cast<std::size_t>(m)];
      data::REZ.PR1(m) = s.MarkedLetters[static_cast<std::size_t>(m)];
    }
    data::REZ.REZ(10) = data::kRezMarkingRecord;
  } else {
    data::REZ.REZ(1) = solved ? 1 : 0;
    data::REZ.PR1(1) = s.PupilLine;
  }
  if (found) PUT(data::REZ);
  else ADD(data::REZ);
}

}  // namespace exercise
