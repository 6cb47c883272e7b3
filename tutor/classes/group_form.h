// GSPRF: the form for one group.
#pragma once

namespace classes {

// The form for group CurGroup, doing the request in BrowseAction.
void GSPRF();

}  // namespace classes
