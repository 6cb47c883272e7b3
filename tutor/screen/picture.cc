/*
 * Converts between bound variables and the fixed-width text that a field shows. Format lays a
 * string or number out to the picture's width, ParseNumber reads a number back from such text, and
 * Var uses them to load and store its character buffer or integer.
 */
#include <cstdio>
#include <cstring>

#include "tutor/screen/types.h"

namespace screen {

std::string Picture::Format(std::string_view text) const {
  // Each overload hands over only when the kind is the other's, so the two cannot call each other
  // endlessly.
  if (kind == Kind::kNumber) return Format(ParseNumber(text));
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string Picture::Format(long value) const {
  if (kind == Kind::kText) return Format(std::to_string(value));
  char buf[32];
  std::snprintf(buf, sizeof buf, zero_fill ? "%0*ld" : "%*ld", width, value);
  std::string out(buf);
  // A number wider than its picture shows as stars rather than as wrong digits.
  if (static_cast<int>(out.size()) > width) out.assign(static_cast<std::size_t>(width), '*');
  return out;
}

// Skips leading blanks and stops at the first non-digit, so "  -15 x" gives -15 and blank text
// gives 0.
long Picture::ParseNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (v > 100000000000L) break;  // far beyond any field; stops overflow
    v = v * 10 + (text[i] - '0');
  }
  return negative ? -v : v;
}

void Var::Assign(std::string_view value) const {
  // A short value is padded with blanks to the full width; no terminating zero is written.
  if (text) {
    for (int i = 0; i < width; ++i)
      text[i] = i < static_cast<int>(value.size()) ? value[static_cast<std::size_t>(i)] : ' ';
  } else if (number) {
    *number = static_cast<int32_t>(Picture::ParseNumber(value));
  }
}

std::string Var::Value(const Picture& pic) const {
  if (text) return pic.Format(std::string_view(text, static_cast<std::size_t>(width)));
  if (number) return pic.Format(static_cast<long>(*number));
  return pic.Format(std::string_view());
}

}  // namespace screen
