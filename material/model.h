// The compiled catalogue: the records of the catalogue files exactly as they
// are stored, texts in code page 866 and blank-padded to their field widths.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace material {

inline constexpr std::size_t kNameWidth = 50;      // TEM:TNAZ, PTE:PNAZ, UPR:UNAZ
inline constexpr std::size_t kTitleWidth = 60;     // ZAD:NZAD
inline constexpr std::size_t kLineWidth = 78;      // ZAD:PSCR, ZAD:PCTR, ZAD:PCDM
inline constexpr std::size_t kCategoryWidth = 15;  // ZAD:CHV
inline constexpr std::size_t kRuleWidth = 76;      // PRA:PRAVILO
inline constexpr std::size_t kRuleLines = 20;
inline constexpr std::size_t kTitleLineWidth = 40;  // ZAG:ZAGOL
inline constexpr std::size_t kTitleLines = 20;
inline constexpr std::size_t kMaxTasks = 20;
inline constexpr std::size_t kMaxRules = 6;
inline constexpr std::size_t kCategories = 9;       // F2..F10; element 10 unused

// ZAD:VZ.
enum Kind : uint8_t { kLetters = 1, kMarking = 2, kSpacing = 3, kWordOrder = 4 };

// The background that marks a category no cell can carry.
inline constexpr uint8_t kUnusedBack = 30;
// The template character that makes the letters check case-sensitive.
inline constexpr char kCaseMark = '\xF4';
inline constexpr uint8_t kCaseMarkByte = 0xF4;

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
  uint8_t vz = 0;
  std::string nzad;
  std::string pscr = std::string(kLineWidth, ' ');
  std::string pctr = std::string(kLineWidth, ' ');
  std::array<std::string, 10> pcdm;  // each kLineWidth
  std::array<std::string, 10> chv;   // each kCategoryWidth
  std::array<uint8_t, 10> cf{};      // letter colour of each category
  std::array<uint8_t, 10> cb{};      // background of each category
  std::array<int32_t, kMaxRules> kpr{};

  Task() {
    pcdm.fill(std::string(kLineWidth, ' '));
    chv.fill(std::string(kCategoryWidth, ' '));
  }
};

// In PRA the background comes first (CF) and the letter colour second (CB);
// a cell's attribute is CF * 16 + CB.
struct RulePage {
  int32_t kpr = 0;
  std::array<std::string, kRuleLines> pravilo;
  std::array<std::array<uint8_t, kRuleWidth>, kRuleLines> cf{};  // background
  std::array<std::array<uint8_t, kRuleWidth>, kRuleLines> cb{};  // letter colour

  RulePage() { pravilo.fill(std::string(kRuleWidth, ' ')); }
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
