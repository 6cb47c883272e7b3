#include "tutor/classes/warn.h"

namespace classes {

// Not built yet: returns at once.
void WARN() {}

}  // namespace classes
