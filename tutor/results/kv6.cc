#include "tutor/results/kv6.h"

namespace results {

// Not built yet: returns at once.
void SERV() {}

}  // namespace results
