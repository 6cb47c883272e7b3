/*
 * Holds the one session shared by the loader, the key loop and the handlers. ResetSession assigns
 * a new value to the same object, so references to it stay valid but then see empty slots.
 */
#include "tutor/exercise/session.h"

#include "pc/cp866.h"

namespace exercise {

using namespace pc::literals;

// Stops at the first start of 0, so the list may have no holes.
int TaskSlot::WordCount() const {
  int n = 0;
  while (n < kWords && SlotWordStart[static_cast<std::size_t>(n + 1)] != 0) ++n;
  return n;
}

ExerciseSession::ExerciseSession()
    : LetterAlphabet(
          "ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕёЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
          "abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp) {
  for (std::size_t m = 1; m <= 9; ++m) MarkedLetters[m] = std::string(kLineWidth, ' ');
}

ExerciseSession& Session() {
  static ExerciseSession session;
  return session;
}

void ResetSession() { Session() = ExerciseSession(); }

}  // namespace exercise
