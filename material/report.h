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
  // The place in the file, from 1, the column in characters of the line as
  // written; 0 when not known.
  int line = 0;
  int column = 0;
  // The column is that of a text's first character, and the text's
  // characters stand one to one in the line (one line, no escapes).
  bool verbatim = false;

  // Character i (from 0) of that text; the text's start when its
  // characters cannot be placed.
  Where Char(std::size_t i) const;
  // "file:12:5: exercise 10101, task 1010101" / "file: rule page 101" / "file".
  std::string Text() const;
};

// Problems refuse the material; warnings are shown but refuse nothing.
class Report {
 public:
  void Add(const Where& where, const std::string& what);
  void Warn(const Where& where, const std::string& what);
  bool Ok() const { return messages_.empty(); }
  const std::vector<std::string>& Messages() const { return messages_; }
  // Each already reads "<where>: warning: <what>".
  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  static std::string Line(const Where& where, const std::string& what);

  std::vector<std::string> messages_;
  std::vector<std::string> warnings_;
};

}  // namespace material
