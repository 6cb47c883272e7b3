// The built kv in a pseudo-terminal on the shipped teaching material, read
// back through a terminal emulator: a group and a pupil made through the
// menu, a credit test on an exercise of marking tasks with the first task
// marked right and the others left, then the review of that pupil down to
// the first task's categories, and back out to the main menu and the end.
//
// The exercise is found in the shipped catalogue (the first credit-test
// exercise whose lowest-numbered task is a marking task), so that the test
// follows the material as it changes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/test/pty_vterm.h"
#include "tutor/data/files.h"
#include "tutor/files/statements.h"
#include "tutor/files/stress/workstations.h"

namespace results {
namespace {

namespace fs = std::filesystem;
using pc::PtyTerminal;

const std::string kDown = "\x1b[B";
const std::string kRight = "\x1b[C";
const std::string kEnter = "\r";
const std::string kEsc = "\x1b";
// F2 to F10, which mark with categories 1 to 9.
const std::vector<std::string> kMarkKeys = {"\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~",
                                            "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~"};

std::string Utf8(std::string_view cp866) {
  std::string s = pc::FromCp866(cp866);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// n copies of Down, then Enter: the n+1-th line of a list.
std::string Choose(int index) {
  std::string keys;
  for (int i = 0; i < index; ++i) keys += kDown;
  return keys + kEnter;
}

// Where the exercise stands in the catalogue lists, and its tasks.
struct Chosen {
  int topic = -1, subtopic = -1, exercise = -1;  // 0-based list lines
  std::string exercise_name;
  struct Task {
    int32_t kz;
    uint8_t vz;
    std::string title, line;            // UTF-8, trailing blanks cut
    std::vector<std::string> marks;     // CP866 answer lines 2..10 (categories 1..9)
    std::vector<std::string> names;     // UTF-8 category names
  };
  std::vector<Task> tasks;  // ascending task number
};

// Reads the catalogue in DAT (the current directory's).
Chosen FindExercise() {
  Chosen c;
  stress::RealMachine machine;
  for (files::DataFile* f : {static_cast<files::DataFile*>(&data::TEM), static_cast<files::DataFile*>(&data::PTE),
                             static_cast<files::DataFile*>(&data::UPR), static_cast<files::DataFile*>(&data::ZAD)}) {
    files::OPEN(*f);
    EXPECT_EQ(files::ERRORCODE(), 0) << files::NAME(*f);
  }
  std::vector<int32_t> topics;
  files::SET(data::TEM.TEMK);
  while (files::NEXT(data::TEM), files::ERRORCODE() == 0) topics.push_back(data::TEM.KT);
  for (std::size_t t = 0; t < topics.size() && c.exercise < 0; ++t) {
    std::vector<int32_t> subtopics;
    files::SET(data::PTE.PTEK);
    while (files::NEXT(data::PTE), files::ERRORCODE() == 0)
      if (data::PTE.KT == topics[t]) subtopics.push_back(data::PTE.KP);
    for (std::size_t s = 0; s < subtopics.size() && c.exercise < 0; ++s) {
      std::vector<std::pair<int32_t, std::string>> exercises;
      files::SET(data::UPR.UPRK);
      while (files::NEXT(data::UPR), files::ERRORCODE() == 0)
        if (data::UPR.KP == subtopics[s] && data::UPR.ZACH != 0) exercises.push_back({data::UPR.KU, data::UPR.UNAZ.str()});
      for (std::size_t e = 0; e < exercises.size() && c.exercise < 0; ++e) {
        std::vector<Chosen::Task> tasks;
        files::SET(data::ZAD.ZADK);
        while (files::NEXT(data::ZAD), files::ERRORCODE() == 0) {
          if (data::ZAD.KU != exercises[e].first) continue;
          Chosen::Task task{data::ZAD.KZ, data::ZAD.VZ, Utf8(data::ZAD.NZAD.str()), Utf8(data::ZAD.PSCR.str()), {}, {}};
          for (int m = 1; m <= 9; ++m) {
            task.marks.push_back(data::ZAD.PCDM(m + 1).str());
            task.names.push_back(Utf8(data::ZAD.CHV(m).str()));
          }
          tasks.push_back(task);
        }
        if (tasks.size() >= 2 && tasks.size() <= 20 && tasks[0].vz == 2) {
          c = {static_cast<int>(t), static_cast<int>(s), static_cast<int>(e), Utf8(exercises[e].second), tasks};
        }
      }
    }
  }
  for (files::DataFile* f : {static_cast<files::DataFile*>(&data::TEM), static_cast<files::DataFile*>(&data::PTE),
                             static_cast<files::DataFile*>(&data::UPR), static_cast<files::DataFile*>(&data::ZAD)})
    files::CLOSE(*f);
  return c;
}

// The keys that mark every letter of the task's answer with its category,
// from the cursor on the task's first cell.
std::string MarkAll(const Chosen::Task& task) {
  int last = -1;
  for (const std::string& line : task.marks)
    for (int p = 0; p < static_cast<int>(line.size()); ++p)
      if (line[static_cast<std::size_t>(p)] != ' ' && p > last) last = p;
  std::string keys;
  for (int p = 0; p <= last; ++p) {
    std::string key = kRight;
    for (std::size_t m = 0; m < task.marks.size(); ++m)
      if (task.marks[m][static_cast<std::size_t>(p)] != ' ') key = kMarkKeys[m];
    keys += key;
  }
  return keys;
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return text;
}

class ReviewProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv-review-program-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::create_directory(dir / "DAT");
    for (const auto& e : fs::directory_iterator(MATERIAL_DAT)) fs::copy(e.path(), dir / "DAT" / e.path().filename());
    old = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
  }
  bool Shows(PtyTerminal& term, const std::string& text, int timeout_ms = 5000) {
    return term.WaitFor([&] {
      for (int r = 1; r <= 25; ++r)
        if (term.Row(r).find(text) != std::string::npos) return true;
      return false;
    }, timeout_ms);
  }
  fs::path dir, old;
};

TEST_F(ReviewProgramTest, FromACreditTestDownToTheCategoriesOfATaskAndBack) {
  const Chosen c = FindExercise();
  ASSERT_GE(c.exercise, 0) << "the shipped catalogue has no credit-test exercise of marking tasks";

  PtyTerminal term;
  const std::string path = fs::path(XQPRUN_PATH).parent_path().string() + ":/usr/bin:/bin";
  ASSERT_TRUE(term.Start({KV_PATH}, {.dir = dir.string(),
                                     .set = {{"PATH", path}, {"KV_TITLE_FAST", "1"}, {"KV_SOUND", "off"}},
                                     .unset = {"COMSPEC", "KV_VIDEO_FD", "COLORTERM", "TMPDIR"}}));
  ASSERT_TRUE(term.WaitFor([&] { return term.Row(21).find("Телефон") != std::string::npos; }, 20000));
  term.Send("q");
  ASSERT_TRUE(term.WaitForText(10, 31, "     УПРАЖНЕНИЯ    ", 10000)) << term.Row(10);
  auto menu = [&] { return term.WaitForText(10, 31, "     УПРАЖНЕНИЯ    ", 5000) && term.Row(4).find("╔") != std::string::npos; };

  // СПРАВОЧНИК ГРУПП (the fifth item down): the empty list opens the form.
  term.Send(kDown + kDown + kDown + kDown + kEnter);
  ASSERT_TRUE(Shows(term, "НАЗВАНИЕ ГРУППЫ"));
  term.Send("5А" + kEnter);
  ASSERT_TRUE(Shows(term, "5А"));
  term.Send(kEsc);
  ASSERT_TRUE(menu());
  // СОСТАВ  ГРУПП: the group, then the empty pupil list opens the form.
  term.Send(kDown + kDown + kDown + kDown + kDown + kEnter);
  ASSERT_TRUE(Shows(term, "СПРАВОЧНИК ГРУПП"));
  term.Send(kEnter);
  ASSERT_TRUE(Shows(term, "ФАМИЛИЯ УЧЕНИКА"));
  term.Send("Иванов Иван" + kEnter);
  ASSERT_TRUE(Shows(term, "Иванов Иван"));
  term.Send(kEsc);
  ASSERT_TRUE(menu());

  // The group, the pupil, the topic and the sub-topic, from the menu item
  // `item` lines down.
  auto picks = [&](int item) {
    term.Send(Choose(item));
    if (!Shows(term, "СПРАВОЧНИК ГРУПП")) return false;
    term.Send(kEnter);
    if (!Shows(term, "СОСТАВ ГРУППЫ")) return false;
    term.Send(kEnter);
    if (!Shows(term, "ВЫБЕРИТЕ")) return false;
    term.Send(Choose(c.topic));
    // The sub-topic list stands one row above the topic list.
    if (!term.WaitFor([&] { return term.Row(12).find("╔") != std::string::npos; }, 5000)) return false;
    term.Send(Choose(c.subtopic));
    return true;
  };

  // ЗАЧЕТ: then the exercise.
  ASSERT_TRUE(picks(1));
  ASSERT_TRUE(Shows(term, c.exercise_name));
  term.Send(Choose(c.exercise));
  // The exercise screen: task t on row t + 1 from column 2.
  const Chosen::Task& first = c.tasks[0];
  ASSERT_TRUE(term.WaitForText(2, 2, first.line, 5000)) << term.Row(2);
  term.Send(MarkAll(first));
  term.Send(kEsc);
  ASSERT_TRUE(menu());

  // РЕЗУЛЬТАТЫ ЗАЧЕТА: the same pupil, topic and sub-topic.
  ASSERT_TRUE(picks(3));
  ASSERT_TRUE(term.WaitForText(1, 33, "РЕЗУЛЬТАТЫ ЗАЧЕТА", 5000)) << term.Row(1);
  EXPECT_EQ(term.Text(2, 16, 8), "ФАМИЛИЯ:");
  EXPECT_EQ(term.Text(2, 26, 11), "Иванов Иван");
  // One row: today's date, the exercise, not passed (one task of several right).
  EXPECT_EQ(term.Text(9, 6, 10), Today());
  EXPECT_EQ(term.Text(9, 18, 1), "│");
  EXPECT_EQ(term.Text(9, 19, static_cast<int>(pc::ToCp866(c.exercise_name).size())), c.exercise_name);
  EXPECT_EQ(term.Text(9, 71, 7), c.tasks.size() > 2 ? "НЕЗАЧЕТ" : "ЗАЧТЕНО");
  EXPECT_EQ(term.Text(10, 6, 73), std::string(73, ' '));

  // Enter: the task results, one row per task in task order.
  term.Send(kEnter);
  ASSERT_TRUE(term.WaitForText(5, 20, c.exercise_name, 5000)) << term.Row(5);
  EXPECT_EQ(term.Text(8, 33, 7), "ЗАДАНИЕ");
  for (std::size_t i = 0; i < c.tasks.size() && i < 13; ++i) {
    const int row = 10 + static_cast<int>(i);
    const std::string& title = c.tasks[i].title;
    EXPECT_EQ(term.Text(row, 3, static_cast<int>(pc::ToCp866(title).size())), title) << row;
    EXPECT_EQ(term.Text(row, 69, 1), "│") << row;
    EXPECT_EQ(term.Text(row, 71, 7), i == 0 ? "ЗАЧТЕНО" : "НЕЗАЧЕТ") << row;
  }

  // Enter on the first task: the marking view, category 1 selected.
  term.Send(kEnter);
  ASSERT_TRUE(term.WaitForText(7, 3, "НАЗВАНИЕ ЗАДАНИЯ", 5000)) << term.Row(7);
  EXPECT_EQ(term.Text(7, 20, static_cast<int>(pc::ToCp866(first.title).size())), first.title);
  EXPECT_EQ(term.Text(9, 2, static_cast<int>(pc::ToCp866(first.line).size())), first.line);
  EXPECT_EQ(term.Text(10, 34, 14), "ОТВЕТЫ УЧЕНИКА");
  // What the pupil marked with category 1 is what it had to mark.
  EXPECT_EQ(term.Text(11, 2, 78), pc::FromCp866(first.marks[0]));
  EXPECT_EQ(term.Text(21, 46, static_cast<int>(pc::ToCp866(first.names[0]).size())), first.names[0]);
  EXPECT_EQ(term.Text(23, 2, 78), pc::FromCp866(first.marks[0]));
  const int bar = term.Back(11, 40);
  EXPECT_NE(bar, term.Back(12, 40));
  // Down: category 2 under the bar, its name and correct marks below.
  term.Send(kDown);
  ASSERT_TRUE(term.WaitFor([&] { return term.Back(12, 40) == bar; }, 3000));
  EXPECT_NE(term.Back(11, 40), bar);
  EXPECT_EQ(term.Text(23, 2, 78), pc::FromCp866(first.marks[1]));
  EXPECT_EQ(term.Text(12, 2, 78), pc::FromCp866(first.marks[1]));

  // Esc three times: the task list, the summary, the main menu.
  term.Send(kEsc);
  ASSERT_TRUE(term.WaitForText(8, 33, "ЗАДАНИЕ", 5000)) << term.Row(8);
  term.Send(kEsc);
  ASSERT_TRUE(term.WaitFor([&] { return term.Text(7, 35, 19) == "Название упражнения"; }, 5000)) << term.Row(7);
  term.Send(kEsc);
  ASSERT_TRUE(menu());
  EXPECT_EQ(term.Row(1).find("РЕЗУЛЬТАТЫ ЗАЧЕТА"), std::string::npos);

  // The end through the exit confirmation.
  term.Send("\x1c");
  ASSERT_TRUE(term.WaitForText(23, 43, "     ВЫХОД В DOS     ", 3000)) << term.Row(23);
  term.Send(kRight + kEnter);
  EXPECT_EQ(term.WaitExit(5000), pc::ExitCode(0));
}

}  // namespace
}  // namespace results
