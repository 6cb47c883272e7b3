// GSPR: the group list.
#pragma once

namespace classes {

// The group list; a picker when PickGroup is 1 (CurGroup on Enter).
void GSPR();

}  // namespace classes
