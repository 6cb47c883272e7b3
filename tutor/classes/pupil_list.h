// SOSGR: the pupil list of one group.
#pragma once

namespace classes {

// The pupils of a group picked first; a picker when PickPupil is 1 (CurPupil).
void SOSGR();

}  // namespace classes
