#include "tutor/classes/kv4.h"

namespace classes {

// Not built yet: returns at once.
void SOSGR() {}

}  // namespace classes
