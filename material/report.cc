/*
 * Turns a place and a text into one message string and files it under problems or warnings. Add
 * and Warn both go through Line, so the two lists share one format, and since Ok() looks at
 * problems alone, a warning leaves it true.
 */
#include "material/report.h"

namespace material {

Where Where::Char(std::size_t i) const {
  Where w = *this;
  if (verbatim) w.column += static_cast<int>(i);
  return w;
}

std::string Where::Text() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line) + ":" + std::to_string(column);
  std::string inner;
  if (exercise != 0) inner = "exercise " + std::to_string(exercise);
  if (task != 0) inner += (inner.empty() ? "" : ", ") + std::string("task ") + std::to_string(task);
  // item is a fallback: with an exercise or a task set it is left out.
  if (inner.empty()) inner = item;
  if (!inner.empty()) out += (out.empty() ? "" : ": ") + inner;
  return out;
}

std::string Report::Line(const Where& where, const std::string& what) {
  std::string at = where.Text();
  return at.empty() ? what : at + ": " + what;
}

void Report::Add(const Where& where, const std::string& what) {
  messages_.push_back(Line(where, what));
}

void Report::Warn(const Where& where, const std::string& what) {
  warnings_.push_back(Line(where, "warning: " + what));
}

}  // namespace material
