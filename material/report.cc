#include "material/report.h"

namespace material {

std::string Where::Text() const {
  std::string out = file;
  std::string inner;
  if (exercise != 0) inner = "exercise " + std::to_string(exercise);
  if (task != 0) inner += (inner.empty() ? "" : ", ") + std::string("task ") + std::to_string(task);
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
