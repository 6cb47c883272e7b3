// The topic, sub-topic and exercise pickers on the headless machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutor/catalogue/catalogue_pickers.h"
#include "tutor/files/statements.h"
#include "tutor/lists/test/list_fixture.h"

namespace catalogue {
namespace {

using namespace pc::key;
using lists::testing::Padded;
using lists::testing::Snapshot;

constexpr int kFrame = 0x7E;   // yellow on light grey
constexpr int kTitle = 0x7F;   // white on light grey
constexpr int kHeader = 0x7B;  // light cyan on light grey
constexpr int kLegend = 0x1E;  // yellow on blue

// Run gives true when the procedure has returned and false when it still waits for a key after the
// queued ones are used up. Such a wait leaves a snapshot in waits, and an action queued with Then
// can push more keys there to carry the run on.
class CatalogueTest : public lists::testing::ListFixture {
 protected:
  void SetUp() override {
    ListFixture::SetUp();
    // The title record as a new installation has it.
    data::ZAG.ClearRecord();
    data::ZAG.KM = 1;
    for (int n = 1; n <= 20; ++n) data::ZAG.ZAGOL(n) = pc::ToCp866("НЕ ВВЕДЕНО!!!");
    // Every caller sets the pick flag just before the call.
    data::State().PickExercise = 1;
    // All three flags are set even for a test of one list, because UPRT runs the sub-topic picker
    // and that one runs the topic picker.
    data::State().PickSubtopic = 1;
    data::State().PickTopic = 1;
  }

  // Topics 1-3; topic 2 has seven sub-topics 10-16, topics 1 and 3 three
  // each, before and after them in key order.
  void Catalogue() {
    // Seven sub-topics are one more than the six lines of a page, so topic 2 has to scroll. The
    // rows of topics 1 and 3 carry another name, so one that slips through the topic filter shows
    // up in the compared lines.
    for (int t = 1; t <= 3; ++t) AddTopic(t, "Тема " + std::to_string(t));
    for (int p = 1; p <= 3; ++p) AddSubtopic(1, p, "Чужой " + std::to_string(p));
    for (int p = 10; p <= 16; ++p) AddSubtopic(2, p, "Раздел " + std::to_string(p));
    for (int p = 20; p <= 22; ++p) AddSubtopic(3, p, "Чужой " + std::to_string(p));
  }

  // The six list lines, trailing blanks dropped.
  static std::vector<std::string> Lines(const Snapshot& s) {
    std::vector<std::string> out;
    // These rows and text column 16 hold for all three windows: each ends at row 25, and a header
    // row more only moves the top up, from 13 to 12 to 11.
    for (int r = 17; r <= 22; ++r) {
      std::string t = s.Text(r, 16, 50);
      // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
      // erased and the line compares equal to "".
      t.erase(t.find_last_not_of(' ') + 1);
      out.push_back(t);
    }
    return out;
  }
  static std::vector<std::string> Sections(const std::vector<int>& ps) {
    std::vector<std::string> out;
    out.reserve(ps.size());
    // A 0 in the list stands for a blank line.
    for (int p : ps) out.push_back(p ? "Раздел " + std::to_string(p) : "");
    return out;
  }
};

// No key is pushed, so the snapshot shows the list as first drawn. Thirteen rows from 13 end at
// row 25, and 59 columns from 11 end at column 69, which gives the corners checked below.
TEST_F(CatalogueTest, TopicWindowCellByCell) {
  AddTopic(1, "Фонетика");
  data::ZAG.ZAGOL(1) = pc::ToCp866("ВЫБОР ТЕМЫ");
  EXPECT_FALSE(Run(TEMT));
  const Snapshot& s = Last();
  // Frame: 13 x 59 at row 13, column 11.
  EXPECT_EQ(s.Text(13, 11, 59), "╔" + std::string() + [] {
    // The line character takes three bytes in UTF-8, so the string constructor that repeats one
    // char cannot build this. 57 copies and the two corners make the 59 columns.
    std::string r;
    for (int i = 0; i < 57; ++i) r += "═";
    return r;
  }() + "╗");
  EXPECT_EQ(s.Text(15, 11, 1), "╠");
  EXPECT_EQ(s.Text(15, 69, 1), "╣");
  EXPECT_EQ(s.Text(25, 11, 1), "╚");
  EXPECT_EQ(s.Text(25, 69, 1), "╝");
  EXPECT_EQ(s.Text(16, 14, 1), "┌");
  EXPECT_EQ(s.Text(16, 15, 1), "─");
  EXPECT_EQ(s.Text(16, 67, 1), "┐");
  EXPECT_EQ(s.Text(23, 14, 1), "└");
  EXPECT_EQ(s.Text(23, 67, 1), "┘");
  for (int r = 17; r <= 22; ++r) {
    EXPECT_EQ(s.Text(r, 11, 1), "║") << r;
    EXPECT_EQ(s.Text(r, 14, 1), "│") << r;
    EXPECT_EQ(s.Text(r, 67, 1), "│") << r;
    EXPECT_EQ(s.Attr(r, 14), kFrame) << r;
  }
  for (auto [r, c] : {std::pair{13, 11}, {14, 11}, {14, 69}, {24, 11}, {24, 69}, {25, 40}})
    EXPECT_EQ(s.Attr(r, c), kFrame) << r << "/" << c;
  // The inside of the side texts keeps the window colour.
  EXPECT_EQ(s.Attr(14, 12), 0x70);
  EXPECT_EQ(s.Attr(16, 12), 0x70);
  // Title centred in 40 at 14/21, white on grey.
  EXPECT_EQ(s.Text(14, 21, 40), Padded("               ВЫБОР ТЕМЫ", 40));
  // The colour must fill the whole field, not just the text: 40 cells from column 21 end at column
  // 60, and 61 is window colour again.
  EXPECT_EQ(s.Attr(14, 21), kTitle);
  EXPECT_EQ(s.Attr(14, 60), kTitle);
  EXPECT_EQ(s.Attr(14, 61), 0x70);
  // The row and the bar.
  EXPECT_EQ(s.Text(17, 15, 10), " Фонетика ");
  // The bar covers columns 15 to 66, 52 cells. It starts one column before the text, hence the
  // leading blank in the row read above.
  EXPECT_EQ(s.Attr(17, 15), 0x5F);
  EXPECT_EQ(s.Attr(17, 66), 0x5F);
  EXPECT_EQ(s.Attr(17, 67), kFrame);
  // The prompt over the whole legend area, yellow on grey.
  EXPECT_EQ(s.Text(24, 12, 57), Padded("          ВЫБЕРИТЕ КЛАВИШАМИ ↑↓ И НАЖМИТЕ ENTER", 57));
  for (int c = 12; c <= 68; ++c) EXPECT_EQ(s.Attr(24, c), kFrame) << c;
}

TEST_F(CatalogueTest, TheLegendUnderThePromptSitsOnItsColourArea) {
  // Only visible when the list is not a picker, which no caller does.
  AddTopic(1, "Фонетика");
  // With the flag at 0 no prompt is drawn over row 24, so the key legend can be read there.
  data::State().PickTopic = 0;
  EXPECT_FALSE(Run(TEMT));
  const Snapshot& s = Last();
  EXPECT_EQ(s.Text(24, 17, 4), "INS-");
  EXPECT_EQ(s.Text(24, 21, 8), "Добавить");
  EXPECT_EQ(s.Text(24, 34, 4), "DEL-");
  EXPECT_EQ(s.Text(24, 38, 7), "Удалить");
  EXPECT_EQ(s.Text(24, 50, 6), "ENTER-");
  EXPECT_EQ(s.Text(24, 56, 8), "Изменить");
  // Columns 12, 13, 29 and 68 hold no legend text ("Добавить" ends at 28), so they prove that the
  // area itself is coloured from edge to edge and not only the words.
  for (int c : {12, 13, 17, 29, 68}) EXPECT_EQ(s.Attr(24, c), kLegend) << c;
  EXPECT_EQ(s.Attr(24, 11), kFrame);
  EXPECT_EQ(s.Attr(24, 69), kFrame);
}

TEST_F(CatalogueTest, SubtopicAndExerciseWindowsCellByCell) {
  Catalogue();
  AddExercise(10, 100, "Упражнение", 2);
  data::ZAG.ZAGOL(3) = pc::ToCp866("ВЫБОР РАЗДЕЛА");
  data::ZAG.ZAGOL(5) = pc::ToCp866("ВЫБОР УПРАЖНЕНИЯ");
  // The topic list uses up Down and Enter without waiting. The first wait is therefore in the
  // sub-topic list, where this Esc ends the run after its picture has been taken.
  Then([&] { h.keyboard.Push(kEsc); });
  EXPECT_TRUE(Run(UPRT, {kDown, kEnter}));
  ASSERT_EQ(waits.size(), 1u);
  const Snapshot& r = waits[0];  // RAZT: 14 x 56 at row 12, column 13
  EXPECT_EQ(r.Text(12, 13, 1), "╔");
  EXPECT_EQ(r.Text(12, 68, 1), "╗");
  EXPECT_EQ(r.Text(15, 13, 1), "╠");
  EXPECT_EQ(r.Text(16, 14, 1), "┌");
  EXPECT_EQ(r.Text(16, 67, 1), "┐");
  EXPECT_EQ(r.Text(17, 14, 1), "│");
  EXPECT_EQ(r.Text(23, 67, 1), "┘");
  EXPECT_EQ(r.Text(25, 68, 1), "╝");
  // Thirteen characters leave 27 blanks in the field of 40; the odd one goes to the left, so 14
  // stand before the text and 13 after it.
  EXPECT_EQ(r.Text(13, 21, 40), Padded("              ВЫБОР РАЗДЕЛА", 40));
  EXPECT_EQ(r.Attr(13, 21), kTitle);
  EXPECT_EQ(r.Text(14, 16, 50), Padded("Тема 2", 50));
  EXPECT_EQ(r.Attr(14, 16), kHeader);
  EXPECT_EQ(r.Attr(14, 65), kHeader);
  EXPECT_EQ(r.Text(17, 16, 10), "Раздел 10 ");
  EXPECT_EQ(r.Attr(17, 15), 0x5F);
  EXPECT_EQ(r.Attr(17, 66), 0x5F);
  EXPECT_EQ(r.Text(24, 14, 54), Padded("         ВЫБЕРИТЕ КЛАВИШАМИ ↑↓ И НАЖМИТЕ ENTER", 54));
  for (int c = 14; c <= 67; ++c) EXPECT_EQ(r.Attr(24, c), kFrame) << c;

  waits.clear();
  // Down and Enter choose topic 2, the second Enter takes Раздел 10, and the exercise list is then
  // left waiting.
  EXPECT_FALSE(Run(UPRT, {kDown, kEnter, kEnter}));
  const Snapshot& u = Last();  // UPRT: 15 x 56 at row 11, column 13
  EXPECT_EQ(u.Text(11, 13, 1), "╔");
  EXPECT_EQ(u.Text(11, 68, 1), "╗");
  EXPECT_EQ(u.Text(15, 13, 1), "╠");
  EXPECT_EQ(u.Text(15, 68, 1), "╣");
  EXPECT_EQ(u.Text(25, 13, 1), "╚");
  EXPECT_EQ(u.Text(12, 21, 40), Padded("            ВЫБОР УПРАЖНЕНИЯ", 40));
  EXPECT_EQ(u.Attr(12, 21), kTitle);
  // This window has two header rows, the topic above the sub-topic, where the sub-topic window has
  // one.
  EXPECT_EQ(u.Text(13, 16, 50), Padded("Тема 2", 50));
  EXPECT_EQ(u.Text(14, 16, 50), Padded("Раздел 10", 50));
  EXPECT_EQ(u.Attr(13, 16), kHeader);
  EXPECT_EQ(u.Attr(14, 65), kHeader);
  EXPECT_EQ(u.Text(16, 14, 1), "┌");
  EXPECT_EQ(u.Text(17, 14, 1), "│");
  EXPECT_EQ(u.Text(17, 16, 10), "Упражнение");
  EXPECT_EQ(u.Attr(17, 15), 0x5F);
  EXPECT_EQ(u.Attr(17, 66), 0x5F);
  EXPECT_EQ(u.Text(23, 14, 1), "└");
  EXPECT_EQ(u.Text(23, 67, 1), "┘");
  for (int c = 14; c <= 67; ++c) EXPECT_EQ(u.Attr(24, c), kFrame) << c;
}

// UPRT picks a sub-topic first and RAZT a topic first, so an empty topic list has to end all
// three. The old CurExercise must survive, and no key may be read.
TEST_F(CatalogueTest, AnEmptyTopicFileCancelsTheWholeChoiceWithoutAKey) {
  data::State().CurExercise = 5;
  for (void (*proc)() : {TEMT, RAZT, UPRT}) {
    // Reset on each pass, or the 1 left by the procedure before would satisfy the check.
    data::State().PickCancelled = 0;
    EXPECT_TRUE(Run(proc));
    EXPECT_EQ(data::State().PickCancelled, 1);
  }
  EXPECT_EQ(h.keyboard.reads, 0);
  EXPECT_EQ(data::State().CurExercise, 5);
}

TEST_F(CatalogueTest, ATopicWithoutSubtopicsCancelsTheWholeChoice) {
  AddTopic(1, "Пустая");
  AddTopic(2, "Тема 2");
  // The sub-topic file is not empty, so it is the filter on topic 1 that leaves nothing to list.
  // The one key read is the Enter in the topic list; CurTopic keeps that choice although the whole
  // pick is cancelled.
  AddSubtopic(2, 10, "Раздел 10");
  data::State().CurSubtopic = 33;
  EXPECT_TRUE(Run(UPRT, {kEnter}));
  EXPECT_EQ(data::State().PickCancelled, 1);
  EXPECT_EQ(data::State().CurTopic, 1);
  EXPECT_EQ(data::State().CurSubtopic, 33);
  EXPECT_EQ(h.keyboard.reads, 1);
}

// The last argument of AddExercise decides the offer: 0 shows in training only, 1 in the credit
// test only, 2 in both.
TEST_F(CatalogueTest, TheModeChoosesTheExercisesOffered) {
  AddTopic(1, "Тема 1");
  AddSubtopic(1, 10, "Раздел 10");
  AddSubtopic(1, 11, "Раздел 11");
  AddExercise(11, 100, "Зачётное 1", 1);
  AddExercise(11, 101, "Зачётное 2", 1);
  AddExercise(10, 200, "Тренировка", 0);
  AddExercise(10, 201, "Зачётное", 1);
  AddExercise(10, 202, "Для обоих", 2);
  // Belongs to sub-topic 12, which is neither of the two chosen here, so it must not turn up in
  // any case.
  AddExercise(12, 300, "Чужое", 2);
  struct Case {
    uint8_t mode;
    int subtopic_line;  // the line of the sub-topic in RAZT
    std::vector<std::string> lines;
  } cases[] = {
      {data::kTraining, 2, {}},  // every exercise ZACH 1: nothing to offer
      {data::kCreditTest, 2, {"Зачётное 1", "Зачётное 2", "", "", "", ""}},
      {data::kTraining, 1, {"Тренировка", "Для обоих", "", "", "", ""}},
      {data::kCreditTest, 1, {"Зачётное", "Для обоих", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    data::State().TestMode = c.mode;
    data::State().PickCancelled = 0;
    waits.clear();
    std::vector<int> keys = {kEnter};
    if (c.subtopic_line == 2) keys.push_back(kDown);
    keys.push_back(kEnter);
    const bool returned = Run(UPRT, keys);
    // With nothing to offer, the exercise list returns by itself as cancelled; otherwise it must
    // still be waiting with its rows on the screen.
    EXPECT_EQ(returned, c.lines.empty()) << int(c.mode) << " " << c.subtopic_line;
    if (c.lines.empty()) {
      EXPECT_EQ(data::State().PickCancelled, 1);
      continue;
    }
    EXPECT_EQ(Lines(Last()), c.lines) << int(c.mode) << " " << c.subtopic_line;
  }
  // The pick: CurExercise, and the record in the buffer.
  data::State().TestMode = data::kTraining;
  // In training the lines are 200 and 202, as 201 is left out, so one Down lands on 202.
  EXPECT_TRUE(Run(UPRT, {kEnter, kEnter, kDown, kEnter}));
  EXPECT_EQ(data::State().PickCancelled, 0);
  EXPECT_EQ(data::State().CurTopic, 1);
  EXPECT_EQ(data::State().CurSubtopic, 10);
  EXPECT_EQ(data::State().CurExercise, 202);
  EXPECT_EQ(data::UPR.KU, 202);
}

TEST_F(CatalogueTest, SevenSubtopicsScrollAndOtherTopicsNeverAppear) {
  Catalogue();
  EXPECT_FALSE(Run(RAZT, {kDown, kEnter, kDown, kDown, kDown, kDown, kDown}));
  EXPECT_EQ(Lines(Last()), Sections({10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(Last().LineWith(0x5F), 6);
  struct Step {
    int key;
    std::vector<int> lines;
    // The screen line of the bar, 1 to 6, expected after the key.
    int bar;
  } steps_[] = {
      {kDown, {11, 12, 13, 14, 15, 16}, 6},  // scrolls by one
      {kDown, {11, 12, 13, 14, 15, 16}, 6},  // topic 3's are skipped to the end
      {kPgDn, {11, 12, 13, 14, 15, 16}, 6},
      {kUp, {11, 12, 13, 14, 15, 16}, 5},
      {kPgUp, {10, 11, 12, 13, 14, 15}, 5},  // topic 1's are skipped to the start
      {kPgUp, {10, 11, 12, 13, 14, 15}, 5},
      {kHome, {10, 11, 12, 13, 14, 15}, 1},
      {kUp, {10, 11, 12, 13, 14, 15}, 1},
      {kCtrlPgDn, {11, 12, 13, 14, 15, 16}, 6},
      {kPgDn, {11, 12, 13, 14, 15, 16}, 6},
      {kCtrlPgUp, {10, 11, 12, 13, 14, 15}, 1},
      {kPgDn, {11, 12, 13, 14, 15, 16}, 1},
  };
  for (const Step& st : steps_) {
    // The action runs later, during Run, so it holds its own copy of the key.
    const int key = st.key;
    Then([this, key] { h.keyboard.Push(key); });
  }
  waits.clear();
  EXPECT_FALSE(Run(RAZT, {kDown, kEnter, kDown, kDown, kDown, kDown, kDown}));
  // The extra snapshot, waits[0], is the wait before the first step, so step i is judged by
  // waits[i + 1].
  ASSERT_EQ(waits.size(), std::size(steps_) + 1);
  for (std::size_t i = 0; i < std::size(steps_); ++i) {
    EXPECT_EQ(Lines(waits[i + 1]), Sections(steps_[i].lines)) << "step " << i;
    EXPECT_EQ(waits[i + 1].LineWith(0x5F), steps_[i].bar) << "step " << i;
  }
  // End goes to the last line of the page shown and not to the end of the list: on 10 to 15 that
  // is 15, though 16 exists.
  EXPECT_TRUE(Run(RAZT, {kDown, kEnter, kEnd, kEnter}));
  EXPECT_EQ(data::State().CurSubtopic, 15);
}

TEST_F(CatalogueTest, EscInTheSubtopicListCancelsTheExercisePick) {
  Catalogue();
  AddExercise(10, 100, "Упражнение", 2);
  data::State().CurExercise = 9;
  data::State().BrowseAction = 2;
  // Topic 2 stays in CurTopic since it was chosen before the Esc, while CurExercise and
  // BrowseAction keep their earlier values.
  EXPECT_TRUE(Run(UPRT, {kDown, kEnter, kEsc}));
  EXPECT_EQ(data::State().PickCancelled, 1);
  EXPECT_EQ(data::State().CurTopic, 2);
  EXPECT_EQ(data::State().CurExercise, 9);
  EXPECT_EQ(data::State().BrowseAction, 2);
  EXPECT_EQ(h.keyboard.reads, 3);
}

// Ctrl+Esc closes the topic list without marking the pick as cancelled, so the sub-topic list
// opens on whatever CurTopic already held. With 0 there no sub-topic matches, and that list
// cancels by itself.
TEST_F(CatalogueTest, CtrlEscInTheTopicListGoesOnWithTheTopicChosenBefore) {
  Catalogue();
  struct Case {
    int32_t topic_before;
    bool waits;
    std::string first_line;
  } cases[] = {{2, true, "Раздел 10"}, {3, true, "Чужой 20"}, {0, false, ""}};
  for (const Case& c : cases) {
    data::State().CurTopic = c.topic_before;
    data::State().PickCancelled = 0;
    waits.clear();
    EXPECT_EQ(Run(RAZT, {kCtrlEsc}), !c.waits) << c.topic_before;
    EXPECT_EQ(data::State().CurTopic, c.topic_before);
    if (!c.waits) {
      EXPECT_EQ(data::State().PickCancelled, 1);
      continue;
    }
    EXPECT_EQ(data::State().PickCancelled, 0);
    EXPECT_EQ(Lines(Last())[0], c.first_line);
    EXPECT_EQ(Last().Text(14, 16, 6), "Тема " + std::to_string(c.topic_before));
  }
}

TEST_F(CatalogueTest, AHeaderOfATopicNotFoundIsBlank) {
  // Needed only to keep the topic list from being empty, which would cancel the pick before any
  // key was read.
  AddTopic(1, "Тема 1");
  AddSubtopic(9, 90, "Раздел без темы");
  AddExercise(90, 900, "Упражнение", 2);
  data::State().CurTopic = 9;
  EXPECT_FALSE(Run(UPRT, {kCtrlEsc, kEnter}));
  EXPECT_EQ(Last().Text(13, 16, 50), std::string(50, ' '));
  EXPECT_EQ(Last().Text(14, 16, 50), Padded("Раздел без темы", 50));
  EXPECT_EQ(Last().Text(17, 16, 10), "Упражнение");
  // And a sub-topic not found: RAZT cancelled by Ctrl+Esc keeps CurSubtopic.
  data::State().CurSubtopic = 77;
  // No sub-topic 77 is stored and CurTopic is still 9, so both headers come out blank while the
  // exercise is listed all the same.
  AddExercise(77, 700, "Сирота", 2);
  EXPECT_FALSE(Run(UPRT, {kCtrlEsc, kCtrlEsc}));
  EXPECT_EQ(Last().Text(13, 16, 50), std::string(50, ' '));
  EXPECT_EQ(Last().Text(14, 16, 50), std::string(50, ' '));
  EXPECT_EQ(Last().Text(17, 16, 6), "Сирота");
}

TEST_F(CatalogueTest, TitlesComeFromTheTitleRecord) {
  Catalogue();
  AddExercise(10, 100, "Упражнение", 2);
  // The default record of a new installation.
  Then([&] { h.keyboard.Push({kDown, kEnter}); });
  // The first action answers the topic list and this one the sub-topic list. The third wait finds
  // no action left, so one run yields a picture of each window.
  Then([&] { h.keyboard.Push(kEnter); });
  EXPECT_FALSE(Run(UPRT));
  ASSERT_EQ(waits.size(), 3u);
  const std::string none = Padded("              НЕ ВВЕДЕНО!!!", 40);
  EXPECT_EQ(waits[0].Text(14, 21, 40), none);
  EXPECT_EQ(waits[1].Text(13, 21, 40), none);
  EXPECT_EQ(waits[2].Text(12, 21, 40), none);
  // Lines 1, 3 and 5, each for its list.
  for (int n = 1; n <= 6; ++n) data::ZAG.ZAGOL(n) = pc::ToCp866("СТРОКА " + std::to_string(n));
  waits.clear();
  Then([&] { h.keyboard.Push({kDown, kEnter}); });
  Then([&] { h.keyboard.Push(kEnter); });
  EXPECT_FALSE(Run(UPRT));
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[0].Text(14, 21, 40), Padded(std::string(16, ' ') + "СТРОКА 1", 40));
  EXPECT_EQ(waits[1].Text(13, 21, 40), Padded(std::string(16, ' ') + "СТРОКА 3", 40));
  EXPECT_EQ(waits[2].Text(12, 21, 40), Padded(std::string(16, ' ') + "СТРОКА 5", 40));
}

TEST_F(CatalogueTest, EachCallStartsAtTheFirstPageWithTheBarOnLineOne) {
  Catalogue();
  EXPECT_FALSE(Run(TEMT, {kDown, kDown}));
  EXPECT_EQ(Last().LineWith(0x5F), 3);
  EXPECT_FALSE(Run(TEMT));
  EXPECT_EQ(Last().LineWith(0x5F), 1);
  EXPECT_EQ(Last().Text(17, 16, 6), "Тема 1");
}

}  // namespace
}  // namespace catalogue
