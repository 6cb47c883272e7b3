// The material compiler: source files in, the checked catalogue out.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "material/model.h"
#include "material/report.h"

namespace material {

class Compiler {
 public:
  explicit Compiler(Report* report) : report_(report) {}

  // One topic: [topic], [[subtopic]], [[subtopic.exercise]],
  // [[subtopic.exercise.task]].
  void TopicFile(const std::string& file, std::string_view text);
  void RulesFile(const std::string& file, std::string_view text);
  void TitlesFile(const std::string& file, std::string_view text);

  // The checks across files (unique numbers, task counts, rule pages that
  // exist) and every task's solvability; the catalogue is complete only
  // when the report stays empty.
  Catalogue Finish();

 private:
  void Exercise(const class TableReader& r, int32_t subtopic);
  // Reports `number` when `seen` already holds it, else remembers where.
  void Unique(std::map<int32_t, std::string>* seen, const char* what, int32_t number,
              const Where& where);

  Report* report_;
  Catalogue out_;
  // Parallel to out_.tasks: where a task's rule numbers stand, and where
  // its solvability problems are reported.
  std::vector<Where> task_rules_at_, task_check_at_;
  std::vector<bool> task_readable_;  // parallel: read without problems
  std::map<int32_t, std::string> topics_, subtopics_, exercises_, tasks_, rule_files_;
  bool titles_seen_ = false;
};

// The whole material directory: catalogue/*.toml, rules/*.toml and
// titles.toml, files in name order.
Catalogue CompileDirectory(const std::filesystem::path& dir, Report* report);

}  // namespace material
