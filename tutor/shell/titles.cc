/*
 * Reads the title from the shared record buffer at each call.
 */
#include "tutor/shell/titles.h"

#include "tutor/data/files.h"

namespace shell {

std::string_view ZagLine(int n) { return data::ZAG.ZAGOL(n).view(); }

}  // namespace shell
