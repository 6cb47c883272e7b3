#include "tutor/classes/kv2.h"

namespace classes {

// Not built yet: returns at once.
void GSPR() {}

}  // namespace classes
