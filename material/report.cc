/*
 * Builds the place prefix of a message and stores the finished line; an item shows only when
 * neither exercise nor task is set, and an empty place leaves the bare text.
 */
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

void Report::Add(const Where& where, const std::string& what) {
  std::string at = where.Text();
  messages_.push_back(at.empty() ? what : at + ": " + what);
}

}  // namespace material
