#include "tutor/results/summary.h"

#include <cstdio>

#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/files/statements.h"

namespace results {

namespace {

// True when the exercise of the result in REZ lies in the chosen topic and
// sub-topic. A result whose exercise or sub-topic is gone is passed by.
bool InChosenSubtopic() {
  const data::ProgramState& st = data::State();
  data::UPR.ClearRecord();
  data::UPR.KU = data::REZ.KU.get();
  files::GET(data::UPR, data::UPR.UPRKA);
  if (files::ERRORCODE() != 0) return false;
  data::PTE.ClearRecord();
  data::PTE.KP = data::UPR.KP.get();
  files::GET(data::PTE, data::PTE.PTEKA);
  if (files::ERRORCODE() != 0) return false;
  return data::PTE.KT == st.CurTopic && data::PTE.KP == st.CurSubtopic;
}

}  // namespace

bool TaskCredited(const data::RezFile& rez) {
  if (rez.REZ(10) != data::kRezMarkingRecord) return rez.REZ(1) == 1;
  int right = 0;
  int counted = 0;
  for (int m = 1; m <= 9; ++m) {
    if (rez.REZ(m) == data::kRezUnusedCategory) continue;
    ++counted;
    if (rez.REZ(m) == 1) ++right;
  }
  return right * 2 >= counted;
}

void BuildSummary(data::ReeFile& ree) {
  SummaryExercises(ree);
  SummaryVerdicts(ree);
}

void SummaryExercises(data::ReeFile& ree) {
  const int32_t pupil = data::State().CurPupil;
  files::EMPTY(ree);
  // The unique key REE:KUK turns away the adds of later results of the
  // same exercise (error 40), keeping the first date.
  data::REZ.ClearRecord();
  data::REZ.KC = pupil;
  files::SET(data::REZ.KCK, data::REZ.KCK);
  for (;;) {
    files::NEXT(data::REZ);
    if (files::ERRORCODE() != 0 || data::REZ.KC != pupil) break;
    if (!InChosenSubtopic()) continue;
    ree.ClearRecord();
    ree.KU = data::REZ.KU.get();
    ree.DATA = data::REZ.DATA.get();
    files::ADD(ree);
  }
}

void SummaryVerdicts(data::ReeFile& ree) {
  const int32_t pupil = data::State().CurPupil;
  files::SET(ree);
  for (;;) {
    files::NEXT(ree);
    if (files::ERRORCODE() != 0) break;
    const int32_t exercise = ree.KU;
    int count = 0;
    int right = 0;
    data::REZ.ClearRecord();
    data::REZ.KC = pupil;
    data::REZ.KU = exercise;
    files::SET(data::REZ.UZK1, data::REZ.UZK1);
    for (;;) {
      files::NEXT(data::REZ);
      if (files::ERRORCODE() != 0 || data::REZ.KC != pupil || data::REZ.KU != exercise) break;
      ++count;
      if (TaskCredited(data::REZ)) ++right;
    }
    if (count == 0) {
      files::DELETE(ree);
      continue;
    }
    ree.REZZ = right * 2 >= count ? 1 : 0;
    files::PUT(ree);
  }
}

std::string DateText(int32_t date_number) {
  const uint32_t n = static_cast<uint32_t>(date_number) % 100000000u;
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04u", n / 1000000u, n / 10000u % 100u, n % 10000u);
  return text;
}

}  // namespace results
