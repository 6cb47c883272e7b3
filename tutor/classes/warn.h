// WARN: the warning that a group which still has pupils cannot be deleted.
// It belongs to the program's main module but only the group list calls it,
// so it lives beside that list.
#pragma once

namespace classes {

// Leaves BrowseAction at ActionNone.
void WARN();

}  // namespace classes
