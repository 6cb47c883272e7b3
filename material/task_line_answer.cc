// Spacing and word-order tasks: a line and the answer it must become.
#include <string>

#include "material/task_source.h"
#include "material/text.h"

namespace material {

bool ReadSpacing(const TableReader& r, Task* task) {
  auto line = r.String("line"), answer = r.String("answer");
  if (!line || !answer) return false;
  bool ok = ToField(*line, data::kLineWidth, "line", r.At("line"), r.Out(), &task->pscr);
  ok = ToField(*answer, data::kLineWidth, "answer", r.At("answer"), r.Out(), &task->pcdm[0]) && ok;
  if (r.Has("template")) {
    auto tmpl = r.String("template");
    ok = tmpl &&
         ToField(*tmpl, data::kLineWidth, "template", r.At("template"), r.Out(), &task->pctr) && ok;
  } else if (ok) {
    // Every position of the line is open to Space and Del.
    std::size_t n = TrimRight(task->pscr).size();
    for (std::size_t i = 0; i < n; ++i) task->pctr[i] = 'X';
  }
  return ok;
}

bool ReadWordOrder(const TableReader& r, Task* task) {
  auto line = r.String("line"), answer = r.String("answer");
  if (!line || !answer) return false;
  bool ok = ToField(*line, data::kLineWidth, "line", r.At("line"), r.Out(), &task->pscr);
  ok = ToField(*answer, data::kLineWidth, "answer", r.At("answer"), r.Out(), &task->pcdm[0]) && ok;
  return ok;
}

}  // namespace material
