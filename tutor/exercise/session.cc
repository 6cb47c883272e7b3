/*
 * Counts a slot's words up to the first zero start and holds the single session that callers
 * share.
 */
#include "tutor/exercise/session.h"

namespace exercise {

int TaskSlot::WordCount() const {
  int n = 0;
  while (n < kWords && SlotWordStart[static_cast<std::size_t>(n) + 1] != 0) ++n;
  return n;
}

ExerciseSession::ExerciseSession() {
  for (std::size_t m = 1; m <= data::kCategories; ++m)
    MarkedLetters[m] = std::string(data::kLineWidth, ' ');
}

ExerciseSession& Session() {
  static ExerciseSession session;
  return session;
}

// Assigns over the same object, so references from Session() stay valid.
void ResetSession() { Session() = ExerciseSession(); }

}  // namespace exercise
