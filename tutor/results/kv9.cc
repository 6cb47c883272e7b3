#include "tutor/results/kv9.h"

namespace results {

// Not built yet: returns at once.
void RZAC() {}

// Not built yet: returns at once.
void REE2() {}

// Not built yet: returns at once.
void REE3() {}

}  // namespace results
