// The exercise summary of one review: REE rebuilt from the task results
// of one pupil in one sub-topic.
#pragma once

#include <cstdint>
#include <string>

namespace data {
struct RezFile;
}

namespace results {

// Whether the task result in the buffer of REZ counts as right. A marking
// task (element 10 of REZ:REZ is 111) is right when twice its right
// categories reach the categories counted (10 = unused, not counted);
// any other task when element 1 is 1.
bool TaskCredited(const data::RezFile& rez);

// Empties REE and adds one record per exercise of CurTopic / CurSubtopic
// in which CurPupil has results: the date of the first of them in REZ:KCK
// order, and REZZ 1 when at least half of the task results are right.
void BuildSummary();

// A DateNumber (day x 1000000 + month x 10000 + year) as "DD/MM/YYYY".
std::string DateText(int32_t date_number);

}  // namespace results
