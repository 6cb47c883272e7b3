/*
 * Holds the single State that the screen layer shares, with the helpers that reach the window
 * stack, resolve field numbers and keep the area last written.
 */
#include "tutor/screen/detail/state.h"

#include <string>

#include "tutor/screen/detail/cells.h"
#include "tutor/screen/ops.h"

namespace screen {
namespace detail {

State& S() {
  static State state;
  return state;
}

OpenWindow* Top() { return S().stack.empty() ? nullptr : S().stack.back().get(); }

OpenWindow& TopOrFail(const char* what) {
  OpenWindow* w = Top();
  if (!w) throw FatalError(std::string(what) + " with no window open");
  return *w;
}

// Relative numbers lie 16384 below their offset: with base 3, -16383 gives 4. Zero means base
// itself, and a result outside the window's fields throws.
int ResolveField(const OpenWindow& w, int field, int base) {
  int n = field <= 0 ? field + 16384 + base : field;
  if (field == 0) n = base;
  if (n < 1 || n > static_cast<int>(w.def->fields.size()))
    throw FatalError("field " + std::to_string(field) + " names no field of the window");
  return n;
}

void NoteArea(int row, int col, int width) {
  S().last_row = ClampRow(row);
  S().last_col = ClampCol(col);
  S().last_width = width < 0 ? 0 : width;
}

}  // namespace detail

void ResetState() {
  detail::S() = detail::State();
}

LastArea LastWritten() { return {detail::S().last_row, detail::S().last_col, detail::S().last_width}; }

}  // namespace screen
