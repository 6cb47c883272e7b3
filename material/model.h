// The compiled catalogue: the records of the catalogue files exactly as they
// are stored, texts in code page 866 and blank-padded to their field widths.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tutor/data/task_rules.h"

// The task kinds, a task line's width (data::kLineWidth), the numbers of
// tasks, rule pages, categories and rule lines, the unused category and the
// case mark are kv's task rules: tutor/data/task_rules.h.
namespace material {

inline constexpr std::size_t kNameWidth = 50;      // TEM:TNAZ, PTE:PNAZ, UPR:UNAZ
inline constexpr std::size_t kTitleWidth = 60;     // ZAD:NZAD
inline constexpr std::size_t kCategoryWidth = 15;  // ZAD:CHV
inline constexpr std::size_t kTitleLineWidth = 40;  // ZAG:ZAGOL
inline constexpr std::size_t kTitleLines = 20;

struct Topic {
  int32_t kt = 0;
  std::string tnaz;
};

struct Subtopic {
  int32_t kt = 0, kp = 0;
  std::string pnaz;
};

struct Exercise {
  int32_t kp = 0, ku = 0;
  std::string unaz;
  uint8_t zach = 2;  // 0 training only, 1 credit test only, 2 both
};

struct Task {
  int32_t ku = 0, kz = 0;
  uint8_t vz = 0;  // a data::TaskKind
  std::string nzad;
  std::string pscr = std::string(data::kLineWidth, ' ');
  std::string pctr = std::string(data::kLineWidth, ' ');
  // The answer, then the letters of each category; then, from element 0,
  // each category's name and colours (the last element unused).
  std::array<std::string, data::kCategories + 1> pcdm;  // each data::kLineWidth
  std::array<std::string, data::kCategories + 1> chv;   // each kCategoryWidth
  std::array<uint8_t, data::kCategories + 1> cf{};      // letter colour of each category
  std::array<uint8_t, data::kCategories + 1> cb{};      // background of each category
  std::array<int32_t, data::kMaxRules> kpr{};

  Task() {
    pcdm.fill(std::string(data::kLineWidth, ' '));
    chv.fill(std::string(kCategoryWidth, ' '));
  }
};

// In PRA the background comes first (CF) and the letter colour second (CB);
// a cell's attribute is CF * 16 + CB.
struct RulePage {
  int32_t kpr = 0;
  std::array<std::string, data::kRuleLines> pravilo;
  std::array<std::array<uint8_t, data::kRuleWidth>, data::kRuleLines> cf{};  // background
  std::array<std::array<uint8_t, data::kRuleWidth>, data::kRuleLines> cb{};  // letter colour

  RulePage() { pravilo.fill(std::string(data::kRuleWidth, ' ')); }
};

struct Titles {
  std::array<std::string, kTitleLines> zagol;
  Titles() { zagol.fill(std::string(kTitleLineWidth, ' ')); }
};

struct Catalogue {
  std::vector<Topic> topics;
  std::vector<Subtopic> subtopics;
  std::vector<Exercise> exercises;
  std::vector<Task> tasks;
  std::vector<RulePage> rules;
  Titles titles;
};

}  // namespace material
