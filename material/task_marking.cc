/*
 * Builds a marking task from its line, a list of categories and a string of marks parallel to the
 * line. Categories are read first, because a mark is accepted only for one that is in use; the
 * mark then copies the line's letter into that category's answer row. Faults in single categories
 * or marks are gathered, while a missing line, marks or list ends the reading at once.
 */
#include <string>

#include "material/task_source.h"
#include "material/text.h"
#include "pc/cp866.h"
#include "tutor/data/task_rules.h"

namespace material {
namespace {

// Blank names and names ending in "-", such as "Б-", stand for categories not in use.
bool NameUsed(const std::string& name) {
  std::string n = TrimRight(name);
  return !n.empty() && n.back() != '-';
}

}  // namespace

bool ReadMarking(const TableReader& r, Task* task) {
  auto line = r.String("line");
  auto marks = r.String("marks");
  if (!line || !marks) return false;
  if (!ToField(*line, data::kLineWidth, "line", r.At("line"), r.Out(), &task->pscr)) return false;

  // Categories never given, unused ones and element 10 get a background no
  // cell can carry, so that the check finds them right with no letters.
  for (std::size_t m = 0; m < 10; ++m) {
    task->cf[m] = 0;
    task->cb[m] = data::kUnusedCategory;
  }
  const toml::node* node = r.Table().get("categories");
  const toml::array* cats = node ? node->as_array() : nullptr;
  if (!cats || cats->empty() || cats->size() > data::kCategories) {
    r.FailAt("categories", "\"categories\": 1 to 9 categories, e.g. [{ name = \"Гласные\", fore = 14, back = 4 }]");
    return false;
  }
  bool ok = true;
  std::array<bool, data::kCategories> used{};
  for (std::size_t m = 0; m < cats->size(); ++m) {
    const toml::table* t = (*cats)[m].as_table();
    Where where = AtNode(r.At(), (*cats)[m]);
    if (!t) {
      r.Out()->Add(where, "category " + std::to_string(m + 1) + ": must be { name = ..., fore = ..., back = ... }");
      ok = false;
      continue;
    }
    TableReader c(*t, where, r.Out());
    auto fail = [&](const std::string& what) {
      r.Out()->Add(where, "category " + std::to_string(m + 1) + ": " + what);
      ok = false;
    };
    for (auto&& [key, value] : *t)
      if (key.str() != "name" && key.str() != "fore" && key.str() != "back")
        fail("unknown key \"" + std::string(key.str()) + "\"");
    auto name = c.String("name");
    if (!name) {
      ok = false;
      continue;
    }
    if (!ToField(*name, kCategoryWidth, "category " + std::to_string(m + 1) + " name",
                 c.At("name"), r.Out(), &task->chv[m]))
      ok = false;
    used[m] = NameUsed(task->chv[m]);
    // Keeps the unused background set at the start; colours written for such a category are not
    // read.
    if (!used[m]) continue;
    auto fore = c.Int("fore", 0, 15);
    auto back = c.Int("back", 0, 7);
    if (!fore || !back) {
      fail("a used category needs fore 0-15 and back 0-7");
      continue;
    }
    task->cf[m] = static_cast<uint8_t>(*fore);
    task->cb[m] = static_cast<uint8_t>(*back);
  }

  std::size_t pos = 0, i = 0;
  while (pos < marks->size()) {
    std::size_t start = pos;
    char32_t c = pc::DecodeUtf8(*marks, &pos);
    // i counts characters, pos bytes. Blanks and dots may run past the line up to kLineWidth: for
    // the line "аб", "1..." passes and "1.2" fails at the third position.
    if (i >= data::kLineWidth || (i >= CountChars(*line) && c != ' ' && c != '.')) {
      r.Out()->Add(r.At("marks").Char(i), "\"marks\" is longer than the line");
      return false;
    }
    if (c >= '1' && c <= '9') {
      std::size_t m = c - '1';
      // pscr has one byte per character, so i finds the letter the mark stands for.
      uint8_t letter = static_cast<uint8_t>(task->pscr[i]);
      if (m >= cats->size() || !used[m]) {
        r.Out()->Add(r.At("marks").Char(i), "marks: position " + std::to_string(i + 1) + " names category " +
               std::to_string(m + 1) + ", which the task does not use");
        ok = false;
      } else if (!data::IsMarkLetter(static_cast<char>(letter))) {
        r.Out()->Add(r.At("marks").Char(i), "marks: position " + std::to_string(i + 1) + " (\"" +
               pc::FromCp866(std::string(1, static_cast<char>(letter))) +
               "\") is not a letter; only letters are checked");
        ok = false;
      } else {
        // Row 0 is not used here; digit d fills row d. With "вода" and marks "2121", row 1 becomes
        // " о а" and row 2 "в д ". The rows must already be filled to the line's width.
        task->pcdm[m + 1][i] = static_cast<char>(letter);
      }
    } else if (c != ' ' && c != '.') {
      r.Out()->Add(r.At("marks").Char(i), "marks: position " + std::to_string(i + 1) + " holds \"" +
             marks->substr(start, pos - start) +
             "\"; use 1-9 for a category, \".\" or a blank for none");
      ok = false;
    }
    // Counted after a refused mark too, so later positions stay right.
    ++i;
  }
  return ok;
}

}  // namespace material
