#include "tutor/classes/kv3.h"

namespace classes {

// Not built yet: returns at once.
void GSPRF() {}

}  // namespace classes
