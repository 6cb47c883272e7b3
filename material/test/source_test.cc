// The compiler on small sources: what a good source gives, and every
// refusal with its message.
#include <gtest/gtest.h>

#include "material/compiler.h"
#include "material/help.h"
#include "material/rule_source.h"
#include "material/text.h"
#include "pc/cp866.h"

namespace material {
namespace {

using namespace pc::literals;

// The one rule page that the good topic's tasks refer to. Its colour is written letter colour
// first, then background. The heading's span gives a letter colour alone and keeps the page's
// background, while the second line's span gives a full pair, so both forms are tried.
const char kRules[] = R"(
[[page]]
number = 101
colour = "15/1"
text = """
{14 ЗАГОЛОВОК}
обычный {12/4 красный} текст
"""
)";

// Titles go by position, so the empty strings hold places: "МЕНЮ" is the ninth entry and must
// arrive in zagol[8].
const char kTitles[] = R"(lines = ["ТЕМЫ", "", "РАЗДЕЛЫ", "", "УПРАЖНЕНИЯ", "", "", "", "МЕНЮ"])";

// A topic with one exercise of one task per kind; `task_extra` is spliced
// into the first task, `more` appended to the file.
std::string Topic(const std::string& first_task, const std::string& more = "") {
  return R"(
[topic]
number = 1
name = "Тема"

[[subtopic]]
number = 101
name = "Раздел"

[[subtopic.exercise]]
number = 10101
name = "Упражнение"
use = "test"

[[subtopic.exercise.task]]
number = 1010101
title = "Вставьте буквы"
rules = [101]
)" + first_task + R"(

[[subtopic.exercise.task]]
number = 1010102
kind = "marking"
title = "Выделите гласные"
rules = [101]
line  = "вода"
marks = ".1.2"
categories = [
  { name = "Безударные", fore = 15, back = 4 },
  { name = "Ударные", fore = 14, back = 1 },
]

[[subtopic.exercise.task]]
number = 1010103
kind = "spacing"
title = "Разделите"
rules = [101]
line = "незнал"
answer = "не знал"

[[subtopic.exercise.task]]
number = 1010104
kind = "order"
title = "Порядок"
rules = [101]
line = "раму мама мыла"
answer = "мама мыла раму"
)" + more;
}

// Braces hold the answer's letter, and a template character may follow the bar. "{о}" gets R by
// default, "{,|!}" gets ! and "{о|A}" gets A.
const char kLettersTask[] = R"(kind = "letters"
text = "в{о}да, {,|!}г{о|A}ра")";

// What one compilation gave, copied out so that it outlives the Report, which is local to Compile.
struct Compiled {
  Catalogue cat;
  std::vector<std::string> messages;
  std::vector<std::string> warnings;
};

// Runs one topic file, an optional second one, the rules and the titles through a single compiler
// and report. The file names given here are the ones that expected messages begin with.
Compiled Compile(const std::string& topic, const std::string& rules = kRules,
                 const std::string& extra_topic = "") {
  Report report;
  Compiler c(&report);
  c.TopicFile("01-t.toml", topic);
  if (!extra_topic.empty()) c.TopicFile("02-t.toml", extra_topic);
  c.RulesFile("01-r.toml", rules);
  c.TitlesFile("titles.toml", kTitles);
  // Finish must run before the messages are read, so that what it reports is included. A braced
  // list is evaluated from left to right, which guarantees this order as long as cat stays the
  // first member.
  Compiled out{c.Finish(), report.Messages(), report.Warnings()};
  return out;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

// Expected text as a fixed-width record field. The conversion comes before the padding, so that
// width counts one byte for each character; in UTF-8 a Cyrillic letter takes two.
std::string Cp(const std::string& utf8, std::size_t width) {
  return PadRight(pc::ToCp866(utf8), width);
}

TEST(GoodSource, RecordsFieldByField) {
  Compiled c = Compile(Topic(kLettersTask));
  ASSERT_TRUE(c.messages.empty()) << Joined(c.messages);
  ASSERT_EQ(c.cat.topics.size(), 1u);
  EXPECT_EQ(c.cat.topics[0].kt, 1);
  EXPECT_EQ(c.cat.topics[0].tnaz, Cp("Тема", 50));
  ASSERT_EQ(c.cat.subtopics.size(), 1u);
  EXPECT_EQ(c.cat.subtopics[0].kt, 1);
  EXPECT_EQ(c.cat.subtopics[0].kp, 101);
  ASSERT_EQ(c.cat.exercises.size(), 1u);
  EXPECT_EQ(c.cat.exercises[0].kp, 101);
  EXPECT_EQ(c.cat.exercises[0].ku, 10101);
  EXPECT_EQ(c.cat.exercises[0].zach, 1);
  ASSERT_EQ(c.cat.tasks.size(), 4u);

  // The three strings line up column by column. In "в{о}да, {,|!}г{о|A}ра" the gaps fall in
  // columns 1, 6 and 8: the screen line shows a dot for a missing letter but a blank for the
  // missing comma, the template has R, ! and A there, and pcdm[0] holds the full answer.
  const Task& l = c.cat.tasks[0];
  EXPECT_EQ(l.ku, 10101);
  EXPECT_EQ(l.kz, 1010101);
  EXPECT_EQ(l.vz, data::KindLetters);
  EXPECT_EQ(l.nzad, Cp("Вставьте буквы", 60));
  EXPECT_EQ(l.pscr, Cp("в.да,  г.ра", 78));
  EXPECT_EQ(l.pctr, Cp(" R    ! A  ", 78));
  EXPECT_EQ(l.pcdm[0], Cp("вода, ,гора", 78));
  EXPECT_EQ(l.kpr[0], 101);
  EXPECT_EQ(l.kpr[1], 0);

  // A marking task keeps its answer by category: pcdm[k] has the letters of category k in their
  // own columns and blanks elsewhere. With marks ".1.2" on "вода", о goes to column 1 of pcdm[1]
  // and а to column 3 of pcdm[2]; pcdm[0] stays blank. Names and colours are indexed from 0, so
  // category 1 is chv[0], cf[0] and cb[0].
  const Task& m = c.cat.tasks[1];
  EXPECT_EQ(m.vz, data::KindMarking);
  EXPECT_EQ(m.pscr, Cp("вода", 78));
  EXPECT_EQ(m.pctr, std::string(78, ' '));
  EXPECT_EQ(m.pcdm[0], std::string(78, ' '));
  EXPECT_EQ(m.pcdm[1], Cp(" о", 78));
  EXPECT_EQ(m.pcdm[2], Cp("   а", 78));
  EXPECT_EQ(m.chv[0], Cp("Безударные", 15));
  EXPECT_EQ(m.chv[1], Cp("Ударные", 15));
  EXPECT_EQ(m.chv[2], std::string(15, ' '));
  EXPECT_EQ(m.cf[0], 15);
  EXPECT_EQ(m.cb[0], 4);
  EXPECT_EQ(m.cf[1], 14);
  EXPECT_EQ(m.cb[1], 1);
  // Two of the ten category slots are in use; the remaining eight must carry the unused value in
  // cb rather than a real colour.
  for (std::size_t k = 2; k < 10; ++k) EXPECT_EQ(m.cb[k], data::kUnusedCategory) << k;

  // The template of a spacing task is made by the compiler: one X for each of the six characters
  // of "незнал".
  const Task& s = c.cat.tasks[2];
  EXPECT_EQ(s.vz, data::KindSpacing);
  EXPECT_EQ(s.pscr, Cp("незнал", 78));
  EXPECT_EQ(s.pctr, Cp("XXXXXX", 78));
  EXPECT_EQ(s.pcdm[0], Cp("не знал", 78));

  const Task& o = c.cat.tasks[3];
  EXPECT_EQ(o.vz, data::KindWordOrder);
  EXPECT_EQ(o.pcdm[0], Cp("мама мыла раму", 78));

  ASSERT_EQ(c.cat.rules.size(), 1u);
  // In a rule page cb holds the letter colour and cf the background, the reverse of a task's
  // categories, where cf is the letter colour. The heading is therefore 1 * 16 + 14 = 30.
  const RulePage& r = c.cat.rules[0];
  EXPECT_EQ(r.kpr, 101);
  EXPECT_EQ(r.pravilo[0], Cp("ЗАГОЛОВОК", 76));
  EXPECT_EQ(r.pravilo[1], Cp("обычный красный текст", 76));
  EXPECT_EQ(r.pravilo[2], std::string(76, ' '));
  // Background 1, letter colour 14: attribute 30.
  EXPECT_EQ(r.cf[0][0] * 16 + r.cb[0][0], 30);
  EXPECT_EQ(r.cf[0][20] * 16 + r.cb[0][20], 0x1F);  // page colour past the span
  // "обычный " fills columns 0 to 7, so the span begins at column 8; column 7 still has the page's
  // letter colour 15.
  EXPECT_EQ(r.cb[1][8], 12);                         // "красный": 12 on 4
  EXPECT_EQ(r.cf[1][8], 4);
  EXPECT_EQ(r.cb[1][7], 15);
  // The last cell of the last row: the page's colour also fills rows and columns that have no
  // text.
  EXPECT_EQ(r.cf[19][75], 1);

  EXPECT_EQ(c.cat.titles.zagol[0], Cp("ТЕМЫ", 40));
  EXPECT_EQ(c.cat.titles.zagol[8], Cp("МЕНЮ", 40));
  EXPECT_EQ(c.cat.titles.zagol[19], std::string(40, ' '));
}

TEST(GoodSource, CaseFlagPutsTheCaseMarkOutsideTheGaps) {
  Compiled c = Compile(Topic("kind = \"letters\"\ncase = true\ntext = \"{М}осква\""));
  ASSERT_TRUE(c.messages.empty()) << Joined(c.messages);
  const Task& t = c.cat.tasks[0];
  EXPECT_EQ(t.pctr[0], 'R');
  // The mark sits in a fixed column near the end of the 78, not next to the text, so it cannot be
  // taken for the gap in column 0.
  EXPECT_EQ(t.pctr[76], data::CaseMark);
  EXPECT_EQ(t.pctr[77], ' ');
}

TEST(GoodSource, ExplicitLettersForm) {
  // The line, template and answer are given directly instead of through braces. The short template
  // " RRR" must come out padded with blanks to the full width.
  Compiled c = Compile(Topic(
      "kind = \"letters\"\nline = \"с...ный\"\ntemplate = \" RRR\"\nanswer = \"сильный\""));
  ASSERT_TRUE(c.messages.empty()) << Joined(c.messages);
  EXPECT_EQ(c.cat.tasks[0].pctr, Cp(" RRR", 78));
  EXPECT_EQ(c.cat.tasks[0].pcdm[0], Cp("сильный", 78));
}

// The first `from` in *t becomes `to`.
void Replace(std::string* t, const std::string& from, const std::string& to) {
  // When `from` is not found the text stays as it is, without a failure here. A pattern that no
  // longer matches Topic shows up later, as a bad case that gives no message.
  std::size_t at = t->find(from);
  if (at != std::string::npos) t->replace(at, from.size(), to);
}

// The table fills these members by position, so a case that sets only `at` must still spell out
// the default rules and an empty extra.
struct BadCase {
  const char* name;
  std::string topic;
  std::string message;  // a part of the one expected message
  std::string rules = kRules;
  std::string extra = "";
  // How the message begins: the file, the line and the column in characters
  // of the line as written; "" where only the message is looked at.
  std::string at = "";
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Tasks that are correct in themselves, with numbers from 2000 up that do not clash with the four
// in Topic. The count is then the one thing wrong: 4 + 17 = 21, one over the limit.
std::string ManyTasks(int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += "\n[[subtopic.exercise.task]]\nnumber = " + std::to_string(2000 + i) +
           "\nkind = \"order\"\ntitle = \"t\"\nrules = [101]\nline = \"b a\"\nanswer = \"a b\"\n";
  return out;
}

// Many rows pass the good topic unchanged; their mistake is in the rules or the extra file, or is
// put in by Edit, which looks the row up by name. Limits are passed by exactly one: "{о}" and 78
// letters make 79, as the braces do not count towards the line.
std::vector<BadCase> BadCases() {
  return {
      // At the first character too many: column 10 is the title's first.
      {"TitleTooLong", Topic(std::string(kLettersTask)), "title is 61 characters, at most 60",
       kRules, "", "01-t.toml:17:70: exercise 10101, task 1010101: "},
      {"LineTooLong", Topic("kind = \"letters\"\ntext = \"{о}" + std::string(78, 'a') + "\""),
       "line is 79 characters, at most 78"},
      {"NameTooLong", Topic(kLettersTask), "name is 51 characters, at most 50"},
      // Columns count characters, not the bytes of the Cyrillic letters.
      {"CategoryNameTooLong", Topic(kLettersTask), "category 1 name is 16 characters", kRules,
       "", "01-t.toml:30:28: "},
      {"NotCp866", Topic("kind = \"letters\"\ntext = \"в{о}да €\""),
       "character \"€\" cannot be stored (code page 866)", kRules, "", "01-t.toml:20:16: "},
      {"RepeatedTask", Topic(kLettersTask, "\n[[subtopic.exercise.task]]\nnumber = 1010101\n"
                                           "kind = \"order\"\ntitle = \"t\"\nrules = [101]\n"
                                           "line = \"b a\"\nanswer = \"a b\"\n"),
       "task number 1010101 repeated (first in 01-t.toml)"},
      {"RepeatedSubtopicAcrossFiles", Topic(kLettersTask),
       "sub-topic number 101 repeated (first in 01-t.toml)", kRules,
       "[topic]\nnumber = 2\nname = \"x\"\n[[subtopic]]\nnumber = 101\nname = \"y\"\n"
       "[[subtopic.exercise]]\nnumber = 20101\nname = \"z\"\nuse = \"both\"\n"
       "[[subtopic.exercise.task]]\nnumber = 2010101\nkind = \"order\"\ntitle = \"t\"\n"
       "rules = [101]\nline = \"b a\"\nanswer = \"a b\"\n"},
      {"RepeatedRulePage", Topic(kLettersTask), "rule page number 101 repeated",
       std::string(kRules) + kRules},
      {"TooManyTasks", Topic(kLettersTask, ManyTasks(17)), "exercise 10101 has 21 tasks, at most 20"},
      {"MissingRulePage", Topic(std::string(kLettersTask) + "\nrules = [101, 999]"),
       "rule page 999 does not exist"},
      {"SevenRules", Topic(std::string(kLettersTask)), "rules\": 1 to 6 page numbers"},
      {"NumberZero", Topic(kLettersTask), "\"number\" is 0, must be 1 to", kRules, "",
       "01-t.toml:23:10: "},
      {"UnknownKey", Topic(std::string(kLettersTask) + "\nanwser = \"x\""), "unknown key \"anwser\"",
       kRules, "", "01-t.toml:21:1: exercise 10101, task 1010101: "},
      {"UnreachableLetter", Topic("kind = \"letters\"\ntext = \"в{о|N}да\""),
       "answer cannot be reached through the template", kRules, "", "01-t.toml:20:9: "},
      {"MarkNotLetter", Topic(kLettersTask), "is not a letter"},
      {"PlainColours", Topic(kLettersTask), "are those of the plain task text"},
      {"SpacingUnreachable", Topic(kLettersTask), "answer cannot be reached by Space and Del"},
      {"OrderGapsChanged", Topic(kLettersTask), "does not keep the line's blanks"},
      {"OrderOtherWords", Topic(kLettersTask), "not a reordering of the line's words"},
      {"RuleLineTooLong", Topic(kLettersTask), "text line 1: 77 characters, at most 76",
       "[[page]]\nnumber = 101\ncolour = \"15/1\"\ntext = \"" + std::string(77, 'a') + "\"\n"},
      {"RuleBadSpan", Topic(kLettersTask), "text line 1: a colour span is",
       "[[page]]\nnumber = 101\ncolour = \"15/1\"\ntext = \"{16 x}\"\n"},
      // The 21st line of the text, which starts on the line after the quotes.
      {"RuleTooManyLines", Topic(kLettersTask), "text has 21 lines, at most 20",
       "[[page]]\nnumber = 101\ncolour = \"15/1\"\ntext = \"\"\"\n" + Repeat("a\n", 21) + "\"\"\"\n",
       "", "01-r.toml:25:1: rule page 101: "},
      {"RuleBadSpanOnALine", Topic(kLettersTask), "text line 2: a colour span is",
       "[[page]]\nnumber = 101\ncolour = \"15/1\"\ntext = \"\"\"\nгод\n{16 x}\n\"\"\"\n", "",
       "01-r.toml:6:1: "},
      {"BadToml", "[topic\n", "01-t.toml:1:7: "},
      {"ControlCharacter", Topic("kind = \"letters\"\ntext = \"в{о}да\\t\""),
       "text: control character U+0009 not allowed"},
  };
}

// Each bad case edits the good source in one place.
std::string Edit(const BadCase& c) {
  std::string t = c.topic;
  auto replace = [&](const std::string& from, const std::string& to) { Replace(&t, from, to); };
  // A std::string, so that == compares the text and not two pointers. A name not listed below
  // leaves the topic as the table gave it, so renaming a row there means renaming it here too.
  std::string n = c.name;
  if (n == "TitleTooLong") replace("\"Вставьте буквы\"", "\"" + std::string(61, 'x') + "\"");
  if (n == "NameTooLong") replace("\"Упражнение\"", "\"" + std::string(51, 'x') + "\"");
  // Sixteen characters, one more than the 15 that a category name holds.
  if (n == "CategoryNameTooLong") replace("\"Безударные\"", "\"Безударные_гласн\"");
  // Seven entries, one over the limit. The first match is the list of the first task.
  if (n == "SevenRules") replace("rules = [101]", "rules = [101, 101, 101, 101, 101, 101, 101]");
  // The table row adds a second rules list, [101, 999], after the task's text. The original list
  // is removed here, since a key given twice would be refused for that instead of for page 999.
  if (n == "MissingRulePage") replace("rules = [101]\nkind", "kind");
  if (n == "NumberZero") replace("number = 1010102", "number = 0");
  // The second mark, 1, now falls on the digit in "в1да". The two blanks after "line" are part of
  // the pattern and must match Topic.
  if (n == "MarkNotLetter") replace("line  = \"вода\"\nmarks = \".1.2\"", "line  = \"в1да\"\nmarks = \".1.2\"");
  if (n == "PlainColours") replace("fore = 15, back = 4", "fore = 1, back = 3");
  // Two blanks in a row between the words, where the good answer has one.
  if (n == "SpacingUnreachable") replace("answer = \"не знал\"", "answer = \"не  знал\"");
  // The same three words in the right order, so the doubled blank is the one difference.
  if (n == "OrderGapsChanged") replace("answer = \"мама мыла раму\"", "answer = \"мама мыла  раму\"");
  // "рама" in place of "раму": the blanks are kept but a word is not from the line.
  if (n == "OrderOtherWords") replace("answer = \"мама мыла раму\"", "answer = \"мама мыла рама\"");
  return t;
}

TEST(BadSource, EachRefusalNamesItsPlace) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    Compiled out = Compile(Edit(c), c.rules, c.extra);
    std::string all = Joined(out.messages);
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
    // Exactly one message: a single mistake must not set off further ones, nor may the edit break
    // something else by accident.
    EXPECT_EQ(out.messages.size(), 1u) << all;
    if (!c.at.empty() && !out.messages.empty()) {
      // rfind from position 0 tests that the message begins with c.at. The check for an empty list
      // above is needed because a failed EXPECT lets the test go on.
      EXPECT_EQ(out.messages[0].rfind(c.at, 0), 0u) << out.messages[0];
    }
  }
}

TEST(BadSource, TaskMessagesNameExerciseAndTask) {
  Compiled out = Compile(Topic("kind = \"letters\"\ntext = \"в{о|N}да\""));
  ASSERT_EQ(out.messages.size(), 1u);
  // Column 9 is the first character after the opening quote of text, so the place is the start of
  // the value and not the gap at fault.
  EXPECT_EQ(out.messages[0].rfind("01-t.toml:20:9: exercise 10101, task 1010101: answer cannot", 0), 0u)
      << out.messages[0];
}

// The good source with its marking task (categories "Безударные" on F2 and
// "Ударные" on F3) given another line and marks, in an exercise of `use`.
std::string MarkingTopic(const std::string& use, const std::string& line,
                         const std::string& marks) {
  // Both replacements keep the number of lines, so the marks value stays at 28:10, where the tests
  // below expect it.
  std::string t = Topic(kLettersTask);
  Replace(&t, "use = \"test\"", "use = \"" + use + "\"");
  Replace(&t, "line  = \"вода\"\nmarks = \".1.2\"",
          "line  = \"" + line + "\"\nmarks = \"" + marks + "\"");
  return t;
}

// The results review counts a used category that expects no letters as right
// when the pupil leaves it alone, so a credit test must not offer one; in
// training the exercise screen still wants every category right.
TEST(CreditMarking, UsedCategoryThatMarksNothingIsRefusedInCreditTests) {
  // ".1.." leaves category 2 without a letter, and ".1.2" uses both. An exercise for "both" can
  // also serve as a credit test, so it is refused like "test".
  const struct {
    const char* use;
    const char* marks;
    bool refused;
  } cases[] = {
      {"test", ".1..", true},
      {"both", ".1..", true},
      {"training", ".1..", false},
      {"test", ".1.2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.use) + " " + c.marks);
    Compiled out = Compile(MarkingTopic(c.use, "вода", c.marks));
    if (!c.refused) {
      EXPECT_TRUE(out.messages.empty()) << Joined(out.messages);
      continue;
    }
    ASSERT_EQ(out.messages.size(), 1u) << Joined(out.messages);
    // The whole message is compared, so a change to its wording has to be made here as well.
    EXPECT_EQ(out.messages[0],
              "01-t.toml:28:10: exercise 10101, task 1010102: category 2 (\"Ударные\") marks nothing "
              "in this credit-test task, so the results review counts it as right untouched; "
              "use only categories that occur in the line");
  }
}

// The check compares each category's letters in order, not their positions:
// where two equal letters of different categories could trade places without
// changing any category's letters, a wrong marking is found right.
TEST(MarkingWarnings, EqualLettersThatCanTradeCategories) {
  // Positions in the warnings count from 1. In "трава" the а at 3 is category 1 and the а at 5
  // category 2; after a swap each category still reads "а", hence the warning. In "молоко"
  // positions 2 and 4 share category 1, so the first pair that differs is 2 and 6.
  const struct {
    const char* name;
    const char* line;
    const char* marks;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"StressOnEitherA", "трава", "..1.2",
       "01-t.toml:28:10: exercise 10101, task 1010102: warning: letters \"а\" at positions 3 and 5 "
       "carry category 1 (\"Безударные\") and category 2 (\"Ударные\"); marked the other way "
       "round they are found right too"},
      {"DifferentLetters", "река", ".1.2", nullptr},
      // Any two of the three о can trade: the first pair is named.
      {"ThreeEqualLetters", "молоко", ".1.1.2",
       "letters \"о\" at positions 2 and 6 carry category 1"},
      // Swapping the two а would move category 1's б behind its а: "аб" becomes "ба".
      {"OrderWouldChange", "аба", "112", nullptr},
      {"Unmarked", "мама", ".1.1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The exercise is for training because "мама" with ".1.1" never uses category 2, which a
    // credit test would refuse with a message.
    Compiled out = Compile(MarkingTopic("training", c.line, c.marks));
    EXPECT_TRUE(out.messages.empty()) << Joined(out.messages);
    if (!c.warning) {
      EXPECT_TRUE(out.warnings.empty()) << Joined(out.warnings);
      continue;
    }
    ASSERT_EQ(out.warnings.size(), 1u) << Joined(out.warnings);
    // A part is enough, as the "молоко" row gives just the beginning of its warning.
    EXPECT_NE(out.warnings[0].find(c.warning), std::string::npos) << out.warnings[0];
  }
}

TEST(Help, ConvertsAndChecks) {
  Report ok;
  // A comment line may stand before the first page, unlike the plain text in the first bad case.
  // It is kept in the output, as is the page line; the Cyrillic text is converted to code page
  // 866.
  std::string bytes = CompileHelp("; comment\n@TGMENU\nГлавное меню\n", "h.txt", &ok);
  EXPECT_TRUE(ok.Ok()) << Joined(ok.Messages());
  EXPECT_EQ(bytes, "; comment\n@TGMENU\n" + std::string("Главное меню"_cp) + "\n");

  struct {
    const char* text;
    const char* message;
  } bad[] = {
      {"before\n@A\n", "h.txt:1:1: text before the first page"},
      {"@A\nx\n@A\n", "h.txt:3:1: page @A repeated"},
      {"@A\nвот €\n", "h.txt:2:5: text: character \"€\" cannot be stored"},
      {"@\n", "h.txt:1:1: a page line \"@\" needs the window's name"},
  };
  for (const auto& b : bad) {
    // A fresh report for each text, so that the count of one message is not raised by the texts
    // before it.
    Report r;
    CompileHelp(b.text, "h.txt", &r);
    ASSERT_EQ(r.Messages().size(), 1u) << b.text;
    EXPECT_EQ(r.Messages()[0].rfind(b.message, 0), 0u) << r.Messages()[0];
  }
  Report longline;
  // Tries both sides of the limit: the line of 64 characters passes, and the one of 65 is reported
  // at column 65, its first character too many.
  CompileHelp("@A\n" + std::string(64, 'x') + "\n" + std::string(65, 'y') + "\n", "h.txt", &longline);
  ASSERT_EQ(longline.Messages().size(), 1u);
  EXPECT_EQ(longline.Messages()[0], "h.txt:3:65: 65 characters, at most 64");
}

}  // namespace
}  // namespace material
