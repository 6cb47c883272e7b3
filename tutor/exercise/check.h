// The answer check on Esc, and in the credit test the result records.
#pragma once

#include <cstdint>

namespace exercise {

// Compares every unsolved task with its answer lines, blanks the rows of the
// solved ones and, in the credit test, stores one result per compared task;
// then leaves the exercise when it is over (training: all solved; credit
// test: always).
void CheckTasks();
// The result record of slot t, just compared; solved is this check's verdict.
void StoreTaskResult(int t, bool solved);
// Today as day x 1000000 + month x 10000 + year.
int32_t DateNumber();

}  // namespace exercise
