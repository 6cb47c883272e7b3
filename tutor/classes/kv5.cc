#include "tutor/classes/kv5.h"

namespace classes {

// Not built yet: returns at once.
void SOSGRF() {}

}  // namespace classes
