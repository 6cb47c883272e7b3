/*
 * Reads the keys common to tasks into the record, then picks the reader for the task's kind.
 * Problems in the common keys are gathered in ok and do not stop the kind's own reader from
 * running, so one pass can report both. Only a missing kind ends it early, since neither a key
 * list nor a reader can be chosen.
 */
#include "material/task_source.h"

#include <string>

#include "material/text.h"

namespace material {

bool ReadTask(const TableReader& r, int32_t exercise, Task* task) {
  task->ku = exercise;
  auto number = r.Number();
  auto kind = r.String("kind");
  auto title = r.String("title");
  bool ok = number && kind && title;
  if (number) task->kz = *number;
  // ToField is called before ok is looked at, so a title is checked even when the number or kind
  // is missing.
  if (title) ok = ToField(*title, kTitleWidth, "title", r.At("title"), r.Out(), &task->nzad) && ok;

  const toml::node* rules = r.Table().get("rules");
  const toml::array* list = rules ? rules->as_array() : nullptr;
  if (!list || list->empty() || list->size() > data::kMaxRules) {
    r.FailAt("rules", "\"rules\": 1 to 6 page numbers, e.g. rules = [101]");
    ok = false;
  } else {
    for (std::size_t i = 0; i < list->size(); ++i) {
      auto v = (*list)[i].value_exact<int64_t>();
      if (!v || *v < 1 || *v > INT32_MAX) {
        r.Out()->Add(AtNode(r.At(), (*list)[i]),
                     "\"rules\": page numbers are whole numbers from 1 up");
        ok = false;
        // Stops at the first bad number; those before it are already stored.
        break;
      }
      task->kpr[i] = static_cast<int32_t>(*v);
    }
  }
  if (!kind) return false;

  const std::initializer_list<std::string_view> common = {"number", "kind", "title", "rules"};
  // Checks the table against the common keys plus `own` and clears the outer ok through its
  // reference capture. The calls below come before the kind's reader, whose result is joined with
  // ok and so keeps that failure.
  auto keys = [&](std::initializer_list<std::string_view> own) {
    std::vector<std::string_view> all(common);
    all.insert(all.end(), own.begin(), own.end());
    for (auto&& [key, value] : r.Table()) {
      (void)value;
      bool known = false;
      for (std::string_view a : all) known = known || key.str() == a;
      if (!known) {
        Where at = r.At();
        // Points at the key itself rather than at the task.
        at.line = static_cast<int>(key.source().begin.line);
        at.column = static_cast<int>(key.source().begin.column);
        r.Out()->Add(at, "unknown key \"" + std::string(key.str()) + "\" for a " + *kind + " task");
        ok = false;
      }
    }
  };
  if (*kind == "letters") {
    task->vz = data::KindLetters;
    keys({"text", "gap", "case", "line", "template", "answer"});
    ok = ReadLetters(r, task) && ok;
  } else if (*kind == "marking") {
    task->vz = data::KindMarking;
    keys({"line", "marks", "categories"});
    ok = ReadMarking(r, task) && ok;
  } else if (*kind == "spacing") {
    task->vz = data::KindSpacing;
    keys({"line", "answer", "template"});
    ok = ReadSpacing(r, task) && ok;
  } else if (*kind == "order") {
    task->vz = data::KindWordOrder;
    keys({"line", "answer"});
    ok = ReadWordOrder(r, task) && ok;
  } else {
    r.FailAt("kind", "\"kind\" is \"" + *kind + "\", must be letters, marking, spacing or order");
    ok = false;
  }
  return ok;
}

}  // namespace material
