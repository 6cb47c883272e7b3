#include "tutor/catalogue/kv10.h"

namespace catalogue {

// Not built yet: returns at once.
void TEMT() {}

// Not built yet: returns at once.
void RAZT() {}

// Not built yet: returns at once.
void UPRT() {}

}  // namespace catalogue
