// Problems found in the material, each naming where it was found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace material {

struct Where {
  std::string file;
  int32_t exercise = 0;  // 0: not inside an exercise
  int32_t task = 0;      // 0: not inside a task
  std::string item;      // e.g. "rule page 101", "topic 1"; used when no task is named

  // "file: exercise 10101, task 1010101" / "file: rule page 101" / "file".
  std::string Text() const;
};

class Report {
 public:
  void Add(const Where& where, const std::string& what);
  bool Ok() const { return messages_.empty(); }
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
};

}  // namespace material
