// SOSGRF: the form for one pupil.
#pragma once

namespace classes {

// The form for pupil CurPupil, doing the request in BrowseAction.
void SOSGRF();

}  // namespace classes
