// The solvability checks on stored task records, one table per kind.
#include <gtest/gtest.h>

#include "material/solvable.h"
#include "material/test/task_builder.h"
#include "pc/test/case_print.h"

namespace material {
namespace {

using testing::Field78;
using testing::LineTask;

// Joins the messages one per line, so that a case can look for its text in any of them and a
// failure prints the whole list.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

// tmpl and line go position by position; in the letters rows a blank in tmpl closes the position
// to typing.
struct LineCase {
  const char* name;
  data::TaskKind kind;
  const char* line;
  const char* tmpl;
  const char* answer;
  const char* problem;  // nullptr: workable; else a part of the message
};
// gtest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// LineCase; without it a failing case prints as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  // Indexed by the kind's value; one above KindWordOrder falls back to entry 0, so the array is
  // not read past its end.
  const char* const kKinds[] = {"?", "letters", "marking", "spacing", "word order"};
  *os << c.name << ": " << kKinds[c.kind <= data::KindWordOrder ? c.kind : 0] << ", line "
      << pc::test::Quoted(c.line) << ", template " << pc::test::Quoted(c.tmpl) << ", answer "
      << pc::test::Quoted(c.answer);
}

class LineCheck : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCheck, Verdict) {
  const LineCase& c = GetParam();
  std::vector<std::string> problems = TaskProblems(LineTask(c.kind, c.line, c.tmpl, c.answer));
  if (!c.problem) {
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  } else {
    // ASSERT ends the test here: with no problems there is no message to search.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(Joined(problems).find(c.problem), std::string::npos) << Joined(problems);
  }
}

// Rows to note: ё and Ё stay different though case is otherwise ignored; "кожа..ый" reaches
// "кожаный" because one gap takes the н, the other a blank, and blanks do not count in letters
// tasks. In word order the blanks keep their places while words move: "AB  C D" has gaps of 2 and
// 1, as has "C  AB D", but "C AB  D" has 1 and 2 and is refused.
const LineCase kLineCases[] = {
    // Letters.
    {"LettersCyrillicGap", data::KindLetters, "в.да", " R  ", "вода", nullptr},
    {"LettersCaseIgnored", data::KindLetters, "В.ДА", " R  ", "вода", nullptr},
    {"LettersYoIsNotYO", data::KindLetters, ".ж", "ё ", "Ёж", "cannot be reached"},
    {"LettersYoTypedExactly", data::KindLetters, ".ж", "R ", "ёж", nullptr},
    {"LettersDigitClassRefusesLetter", data::KindLetters, "в.да", " N  ", "вода", "character at position 2"},
    {"LettersLatinClassRefusesCyrillic", data::KindLetters, "в.да", " L  ", "вода", "character at position 2"},
    {"LettersExactClass", data::KindLetters, "в.да", " о  ", "вода", nullptr},
    {"LettersExactClassOtherChar", data::KindLetters, "в.да", " а  ", "вода", "character at position 2"},
    {"LettersBlankRemovesPlaceholder", data::KindLetters, "кожа..ый", "    RR  ", "кожаный", nullptr},
    // Positions are those of the answer line as written, its blanks counted.
    {"LettersPunctCannotBlank", data::KindLetters, "раму.а", "    ! ", "раму а", "character at position 6"},
    {"LettersPositionCountsTheAnswersBlanks", data::KindLetters, "а в.да", "   N  ", "а вода",
     "character at position 4 (\"о\")"},
    {"LettersPunctComma", data::KindLetters, "раму  а", "    !  ", "раму, а", nullptr},
    {"LettersUneditablePlaceholder", data::KindLetters, "в.да", "    ", "вода", "character at position 2"},
    {"LettersAnyClass", data::KindLetters, "в.да", " X  ", "в%да", nullptr},
    {"LettersSignClass", data::KindLetters, "5.3", " S ", "5+3", nullptr},
    {"LettersSolvedAsShown", data::KindLetters, "вода", " R  ", "вода", "already solved"},
    {"LettersBlanksNeverCount", data::KindLetters, "к.т", " R ", "к о т", nullptr},
    // Spacing.
    {"SpacingInsert", data::KindSpacing, "незнал", "XXXXXX", "не знал", nullptr},
    {"SpacingRemove", data::KindSpacing, "по ка", "XXXXX", "пока", nullptr},
    {"SpacingBoth", data::KindSpacing, "незнал по ка", "XXXXXXXXXXXX", "не знал пока", nullptr},
    {"SpacingUnmarked", data::KindSpacing, "незнал", "XX XXX", "не знал", "cannot be reached"},
    {"SpacingTwoBlanksInFrontOfOne", data::KindSpacing, "незнал", "XXXXXX", "не  знал",
     "cannot be reached"},
    {"SpacingMarkTakenOver", data::KindSpacing, "x  c", "XX  ", "x c", nullptr},
    {"SpacingMarkLostForGood", data::KindSpacing, "x  c", "X X ", "xc", "in front of position 4"},
    {"SpacingOtherLetters", data::KindSpacing, "незнал", "XXXXXX", "не знала", "not the line"},
    {"SpacingSolvedAsShown", data::KindSpacing, "не знал", "XXXXXXX", "не знал", "already solved"},
    // Word order.
    {"OrderSwap", data::KindWordOrder, "раму мама мыла", "", "мама мыла раму", nullptr},
    {"OrderKeepsGaps", data::KindWordOrder, "AB  C D", "", "C  AB D", nullptr},
    {"OrderGapsMoved", data::KindWordOrder, "AB  C D", "", "C AB  D", "blanks"},
    {"OrderLeadingBlanks", data::KindWordOrder, " AB C", "", "C AB", "blanks"},
    {"OrderOtherWord", data::KindWordOrder, "раму мама мыла", "", "мама мыла рама", "reordering"},
    {"OrderSolvedAsShown", data::KindWordOrder, "мама мыла", "", "мама мыла", "already solved"},
};

// The last argument names the tests; gtest takes only names that are unique in the suite and made
// of ASCII letters, digits and underscores, a form the name fields of the rows keep to.
INSTANTIATE_TEST_SUITE_P(Kinds, LineCheck, ::testing::ValuesIn(kLineCases),
                         pc::test::CaseName());

TEST(LettersCheck, CaseMarkMakesCaseCount) {
  Task t = LineTask(data::KindLetters, "В.ДА", " R  ", "вода");
  // Position 11 lies past the four letters and before 78, so the mark closes no gap and is kept.
  // The same strings pass without it in LettersCaseIgnored.
  t.pctr[10] = data::CaseMark;
  EXPECT_NE(Joined(TaskProblems(t)).find("cannot be reached"), std::string::npos);
  // Only the line changes and the mark stays, so passing shows that case was the one obstacle.
  t.pscr = Field78("в.да");
  EXPECT_TRUE(TaskProblems(t).empty());
}

TEST(LettersCheck, TemplatePosition78IsBlankAfterLoading) {
  std::string line(77, 'a');
  Task t = LineTask(data::KindLetters, line + ".", "", line + "b");
  // X would open the gap at position 78, the only place where line and answer differ, but loading
  // blanks it.
  t.pctr[77] = 'X';
  EXPECT_FALSE(TaskProblems(t).empty());
  // The case mark at position 78 is gone too: the check ignores case.
  Task u = LineTask(data::KindLetters, "В.ДА", " R  ", "вода");
  u.pctr[77] = data::CaseMark;
  EXPECT_TRUE(TaskProblems(u).empty());
}

TEST(SpacingCheck, MarkAtPosition78IsBlankAfterLoading) {
  std::string line(76, 'a');
  // The line fills 78 positions: 76 letters, the blank at 77 and "b" at 78. The answer needs that
  // blank removed.
  Task t = LineTask(data::KindSpacing, line + " b", "", line + "b");
  t.pctr[76] = ' ';
  t.pctr[77] = 'X';  // the blank at 77 is unmarked; the mark at 78 is dropped
  EXPECT_FALSE(TaskProblems(t).empty());
  // Now the blank itself is marked; the X at 78 is still set and makes no difference.
  t.pctr[76] = 'X';
  EXPECT_TRUE(TaskProblems(t).empty()) << Joined(TaskProblems(t));
}

TEST(SpacingCheck, CharacterPushedOffTheEndIsLost) {
  std::string line(77, 'a');
  // The blank wanted in front moves a full line of 78 characters by one, and the "b" falls off the
  // end. The answer has no "b" either, so it does not hold the line's characters.
  Task t = LineTask(data::KindSpacing, line + "b", std::string(78, 'X'), " " + line);
  EXPECT_NE(Joined(TaskProblems(t)).find("not the line"), std::string::npos);
}

// Marking: categories built by hand. Category m's letters go to answer
// line m + 1 at their positions.
struct Category {
  const char* name;
  int fore, back;
  const char* letters;  // answer line, parallel to the task line
};

// Writes the categories as given, also those ReadMarking would refuse or leave unused: a blank
// name keeps its colours here, and a background of 9 goes in. The table below can so test such
// records directly.
Task MarkingTask(const std::string& line, std::initializer_list<Category> cats) {
  Task t = LineTask(data::KindMarking, line, "", "");
  // Slots past the list must read as unused, as they do after ReadMarking.
  for (std::size_t m = 0; m < 10; ++m) t.cb[m] = data::kUnusedCategory;
  std::size_t m = 0;
  for (const Category& c : cats) {
    t.chv[m] = PadRight(pc::ToCp866(c.name), kCategoryWidth);
    t.cf[m] = static_cast<uint8_t>(c.fore);
    t.cb[m] = static_cast<uint8_t>(c.back);
    t.pcdm[m + 1] = Field78(c.letters);
    ++m;
  }
  return t;
}

struct MarkingCase {
  const char* name;
  Task task;
  const char* problem;
};
// The task line and its categories as name (letter colour/background) "letters".
void PrintTo(const MarkingCase& c, std::ostream* os) {
  const auto text = [](const std::string& cp866) {
    // Stored texts are padded code page 866; trimmed and converted they print readably.
    return "\"" + pc::FromCp866(TrimRight(cp866)) + "\"";
  };
  *os << c.name << ": line " << text(c.task.pscr) << ", categories";
  for (std::size_t m = 0; m < c.task.chv.size(); ++m) {
    if (c.task.cb[m] == data::kUnusedCategory) continue;
    *os << " " << text(c.task.chv[m]) << " (" << int{c.task.cf[m]} << "/" << int{c.task.cb[m]}
        << ") " << text(c.task.pcdm[m + 1]);
  }
}

class MarkingCheck : public ::testing::TestWithParam<MarkingCase> {};

TEST_P(MarkingCheck, Verdict) {
  const MarkingCase& c = GetParam();
  std::vector<std::string> problems = TaskProblems(c.task);
  if (!c.problem) {
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  } else {
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(Joined(problems).find(c.problem), std::string::npos) << Joined(problems);
  }
}

// In DisjointNeedsBacktracking the line "аба" must give "а" and "аб". Taking the first а for
// category 1 leaves "ба", where "аб" is not in order; taking the last leaves "аб". SameLetterTwice
// has one а for two categories and fails. LettersElsewhereInSameOrder writes its а at position 3,
// where the line has б, and passes, since letters and their order count, not positions.
const MarkingCase kMarkingCases[] = {
    {"TwoCategories",
     MarkingTask("вода", {{"Гласные", 14, 4, " о а"}, {"Согласные", 15, 2, "в д "}}), nullptr},
    {"LettersElsewhereInSameOrder", MarkingTask("ааб", {{"А", 14, 4, "  а"}}), nullptr},
    {"OrderCannotBeFound", MarkingTask("аб", {{"БА", 14, 4, "ба"}}), "cannot all be found"},
    {"DisjointNeedsBacktracking",
     MarkingTask("аба", {{"Первая", 14, 4, "а"}, {"Вторая", 15, 2, "аб"}}), nullptr},
    {"SameLetterTwice", MarkingTask("аб", {{"Первая", 14, 4, "а"}, {"Вторая", 15, 2, "а"}}),
     "cannot all be found"},
    {"PlainColours", MarkingTask("аб", {{"А", 1, 3, "а"}}), "plain task text"},
    {"BackgroundAbove7", MarkingTask("аб", {{"А", 14, 9, "а"}}), "cannot be shown"},
    {"SamePairTwice", MarkingTask("аб", {{"А", 14, 4, "а"}, {"Б", 14, 4, " б"}}),
     "category 1 too"},
    {"InvisibleLetters", MarkingTask("аб", {{"А", 4, 4, "а"}}), "would not show"},
    {"UnusedDashName", MarkingTask("аб", {{"А", 14, 4, "а"}, {"Б-", 15, 2, " б"}}),
     "no key can mark"},
    {"UnusedCarriedColours", MarkingTask("аб", {{"А", 14, 4, "а"}, {"", 14, 4, ""}}),
     "carried by cells"},
    {"UnusedPlainColours", MarkingTask("аб", {{"А", 14, 4, "а"}, {"", 1, 3, ""}}),
     "carried by cells"},
    {"DigitsDoNotCount", MarkingTask("а1", {{"А", 14, 4, "а1"}}), nullptr},
    {"NothingToMark", MarkingTask("аб", {{"А", 14, 4, ""}}), "already solved"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, MarkingCheck, ::testing::ValuesIn(kMarkingCases),
                         pc::test::CaseName());

TEST(KindCheck, UnknownKindRefused) {
  // 5 is one past the last kind, so TaskProblems answers from its default branch and no kind's
  // check sees the record.
  Task t = LineTask(static_cast<data::TaskKind>(5), "a", "", "a");
  EXPECT_NE(Joined(TaskProblems(t)).find("no task kind"), std::string::npos);
}

}  // namespace
}  // namespace material
