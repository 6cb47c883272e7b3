/*
 * Fills the session's task slots, counted from 1, for the current exercise. LoadTasks works in
 * three steps: it collects the task numbers of the exercise, sorts them, and reads the records
 * again one by one in that order. The Prepare functions add what a task kind needs for editing and
 * its hint lines. Some of them take it straight from the data::ZAD buffer, so a slot must be
 * prepared before the next record is read.
 */
#include "tutor/exercise/load.h"

#include <utility>

#include "pc/cp866.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/screen/center.h"

namespace exercise {

using namespace pc::literals;
namespace {

// At namespace scope: clang 14 fails on such a literal initialising a local.
constexpr std::string_view kSelection = "Выделение: "_cp;

std::string TrimRight(std::string s) {
  std::size_t end = s.find_last_not_of(' ');
  // A text of blanks alone has no last character to keep and becomes empty.
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

std::string Hint(std::string_view text) { return screen::Center(text, data::kLineWidth); }

// Keeps at most 77 characters and ends with a blank. The editors beep on a blank template
// position, so the last cell of the row takes no typing.
void PrepareTemplate(TaskSlot& slot) {
  slot.SlotTemplate = data::ZAD.PCTR.str().substr(0, data::kLineWidth - 1) + " ";
}

void PrepareMarking(TaskSlot& slot) {
  std::array<std::string, 10> names;
  for (int m = 1; m <= data::kCategories; ++m) {
    auto i = static_cast<std::size_t>(m);
    slot.SlotMarkBack[i] = data::ZAD.CB(m);
    slot.SlotMarkFore[i] = data::ZAD.CF(m);
    names[i] = TrimRight(data::ZAD.CHV(m).str());
    // An empty name, or one ending in "-", means the category is not in use. The value put into
    // SlotMarkBack tells the answer check so, and the name is left out of the hint.
    if (names[i].empty() || names[i].back() == '-') {
      slot.SlotMarkBack[i] = data::kUnusedCategory;
      names[i].clear();
    }
  }
  std::string line1 = std::string(kSelection) + names[1];
  for (std::size_t m = 2; m <= 4; ++m) line1 += " " + names[m];
  std::string line2 = names[5];
  // A cleared name still adds its separating blank, so unused categories show as wider gaps until
  // Center places the line.
  for (std::size_t m = 6; m <= data::kCategories; ++m) line2 += " " + names[m];
  slot.SlotHints[1] = Hint(line1.substr(0, data::kLineWidth));
  slot.SlotHints[2] = Hint(line2.substr(0, data::kLineWidth));
}

// Records where the words stand: "ab  cde" gives word 1 at position 1 with length 2 and word 2 at
// position 5 with length 3. A run of blanks counts as one gap, and 78 positions hold at most 39
// words.
void PrepareWords(TaskSlot& slot) {
  std::size_t i = 0;
  for (int p = 1; p <= data::kLineWidth;) {
    if (slot.TextAt(p) == ' ') {
      ++p;
      continue;
    }
    int start = p;
    while (p <= data::kLineWidth && slot.TextAt(p) != ' ') ++p;
    ++i;
    // The two start out equal, as no word has been moved yet.
    slot.SlotWordStart[i] = slot.SlotWordSource[i] = static_cast<uint8_t>(start);
    slot.SlotWordLen[i] = static_cast<uint8_t>(p - start);
  }
  slot.SlotHints[1] = Hint("Перемещение: CTRL \x1B - передвинуть слово влево "_cp);
  slot.SlotHints[2] =
      Hint("                       CTRL \x1A - передвинуть слово вправо"_cp);
}

}  // namespace

void PrepareSlot(TaskSlot& slot) {
  switch (slot.SlotKind) {
    case data::KindLetters:
      PrepareTemplate(slot);
      slot.SlotHints[1] = Hint("DEL - УДАЛИТЬ БУКВУ"_cp);
      break;
    case data::KindSpacing:
      PrepareTemplate(slot);
      slot.SlotHints[1] = Hint("Клавиша ПРОБЕЛ - раздвинуть слова   "_cp);
      slot.SlotHints[2] = Hint("Клавиша DEL - удалить лишние пробелы"_cp);
      break;
    case data::KindMarking:
      PrepareMarking(slot);
      break;
    case data::KindWordOrder:
      PrepareWords(slot);
      break;
    default:
      break;
  }
}

void LoadTasks() {
  using namespace files;
  ExerciseSession& s = Session();
  const int32_t exercise = data::State().CurExercise;
  s.TaskCount = 0;
  data::ZAD.KU = exercise;
  SET(data::ZAD.PTEK1, data::ZAD.PTEK1);
  while (s.TaskCount < data::kMaxTasks && !EOF_(data::ZAD)) {
    NEXT(data::ZAD);
    // Reading goes in PTEK1 order from the exercise's number, so the first record with another
    // number ends the exercise's tasks.
    if (ERRORCODE() != 0 || data::ZAD.KU.get() != exercise) break;
    ++s.TaskCount;
    // Only the number is kept here; the record itself is read again after sorting.
    s.TaskSlots[s.TaskCount].SlotTaskNo = data::ZAD.KZ;
  }
  // Exchange passes; equal numbers keep their reading order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    // Stops one short because of the j + 1 below; with no task or a single one nothing is
    // compared.
    for (std::size_t j = 1; j < s.TaskCount; ++j) {
      if (s.TaskSlots[j].SlotTaskNo > s.TaskSlots[j + 1].SlotTaskNo) {
        // Swapping the numbers is enough, as the rest of the slots is filled later. 30, 10, 20
        // becomes 10, 20, 30 in one pass, and a second pass without a swap ends the loop.
        std::swap(s.TaskSlots[j].SlotTaskNo, s.TaskSlots[j + 1].SlotTaskNo);
        swapped = true;
      }
    }
  }
  for (std::size_t t = 1; t <= s.TaskCount; ++t) {
    TaskSlot& slot = s.TaskSlots[t];
    // A failed read leaves the buffer of the last read that succeeded, and
    // the slot takes that.
    data::ZAD.KZ = slot.SlotTaskNo;
    GET(data::ZAD, data::ZAD.ZADKA);
    slot.SlotText = data::ZAD.PSCR.str();
    for (int r = 1; r <= data::kMaxRules; ++r)
      slot.SlotRules[static_cast<std::size_t>(r)] = data::ZAD.KPR(r);
    slot.SlotTitle = data::ZAD.NZAD.str();
    slot.SlotKind = data::ZAD.VZ;
    // Comes last, because it chooses by SlotKind and PrepareWords reads SlotText.
    PrepareSlot(slot);
  }
}

}  // namespace exercise
