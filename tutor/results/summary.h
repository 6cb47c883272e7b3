// The exercise summary of one review, built from the task results of one
// pupil in one sub-topic into a file of REE's declaration.
#pragma once

#include <cstdint>
#include <string>

namespace data {
struct RezFile;
struct ReeFile;
}  // namespace data

namespace results {

// Whether the task result in the buffer of REZ counts as right. A marking
// task (element 10 of REZ:REZ is 111) is right when twice its right
// categories reach the categories counted (10 = unused, not counted);
// any other task when element 1 is 1.
bool TaskCredited(const data::RezFile& rez);

// BuildSummary: SummaryExercises, then SummaryVerdicts, on `ree`.
void BuildSummary(data::ReeFile& ree);

// The first pass: empties `ree` and adds one record per exercise of
// CurTopic / CurSubtopic in which CurPupil has results, with the date of
// the first of them in REZ:KCK order. A result whose exercise or whose
// exercise's sub-topic is not in the catalogue is passed by.
void SummaryExercises(data::ReeFile& ree);

// The second pass: for each record of `ree`, in record order, REZZ := 1
// when at least half of CurPupil's results of the exercise are right, else
// 0. The results are read by REZ:UZK1 (pupil, exercise), which gives the
// same records as reading REZ:UKK (exercise) and passing other pupils by. A
// record whose exercise has no results any more (another workstation
// deleted them after the first pass) is deleted: no verdict stands for it.
void SummaryVerdicts(data::ReeFile& ree);

// A DateNumber (day x 1000000 + month x 10000 + year) as "DD/MM/YYYY".
std::string DateText(int32_t date_number);

}  // namespace results
