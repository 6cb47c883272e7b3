// The rule-page viewer: the page layout in display pages 1-6, the keys,
// and the start addresses of each scroll.
#include <array>
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "pc/video.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/exercise/key_loop.h"
#include "tutor/exercise/rule_pages.h"
#include "tutor/exercise/session.h"
#include "tutor/exercise/test/fixture.h"

namespace exercise::test {
namespace {

using namespace pc::key;

// Drives the rule viewer from F1 to its return and checks both what it draws and how it scrolls.
// Hooks note the display's start address at each key wait and each scroll step, and the tests
// compare these lists with computed ones. The viewer draws into display pages 1 to 6, and page 0,
// the exercise screen, must stay untouched during the scrolls. Page contents are read from video
// memory after the script has ended.
std::string Shade(int n) {
  std::string s;
  // The shade is several bytes in UTF-8, so the string constructor that repeats one char cannot
  // build it.
  for (int i = 0; i < n; ++i) s += "░";
  return s;
}

// Keeps what the hooks see during a run. Tests that start the viewer more than once clear these
// lists themselves.
class RulePagesTest : public ExerciseTest {
 protected:
  void SetUp() override {
    ExerciseTest::SetUp();
    files::CREATE(data::PRA);
    ASSERT_EQ(files::ERRORCODE(), 0);
    AddTask({.kz = 1, .vz = 1, .title = "Первая", .text = "кот", .tmpl = "RRR"});
    AddTask({.kz = 2, .vz = 1, .title = "Вторая", .text = "кит", .tmpl = "RRR"});
    for (int32_t k = 1; k <= 7; ++k) AddRule(k, 4, 1);
    // Runs at every key wait, in the viewer and in the exercise's key loop alike; that is why the
    // lists of waits begin and end with address 0.
    screen::SetKeyWaitHook([this] { waits_.push_back(pc::Video::Get().StartAddress()); });
    SetScrollStepHook([this] {
      steps_.push_back(pc::Video::Get().StartAddress());
      step_presents_.push_back(machine_.display.presents);
      step_clock_.push_back(machine_.clock.now_ms);
      // Before StartWithRules the snapshot is empty and compares equal, so nothing is flagged too
      // early.
      if (std::equal(page0_.begin(), page0_.end(), Page(0))) return;
      page0_changed_ = true;
    });
  }
  void TearDown() override {
    // Both hooks hold a pointer to this fixture and must go before it does.
    SetScrollStepHook({});
    screen::SetKeyWaitHook({});
    files::CLOSE(data::PRA);
    ExerciseTest::TearDown();
  }

  // Rule k: line l reads "правило k строка l", in fore on back.
  static void AddRule(int32_t k, uint8_t back, uint8_t fore) {
    data::PRA.ClearRecord();
    data::PRA.KPR = k;
    for (int l = 1; l <= data::kRuleLines; ++l) {
      data::PRA.PRAVILO(l) = pc::ToCp866(Pad(LineText(k, l), data::kRuleWidth));
      for (int c = 1; c <= data::kRuleWidth; ++c) {
        // Despite the names, CF becomes the high half of the attribute, the background, and CB the
        // low half: 4 and 1 show as 41h.
        data::PRA.CF(l, c) = back;
        data::PRA.CB(l, c) = fore;
      }
    }
    files::ADD(data::PRA);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  static std::string LineText(int32_t k, int l) {
    return "правило " + std::to_string(k) + " строка " + std::to_string(l);
  }

  // Exercise 1 with the rule numbers of task 1, the page 0 snapshot taken.
  void StartWithRules(std::array<int32_t, 6> rules, bool credit_test = false) {
    data::State().TestMode = credit_test ? data::kCreditTest : data::kTraining;
    Start(1, credit_test);
    // Written into the slot after Start, because the loading would fill it from the record. The
    // slot counts rules from 1, the array from 0.
    for (std::size_t n = 1; n <= 6; ++n) Session().TaskSlots[1].SlotRules[n] = rules[n - 1];
    // The highlight must be on page 0 before the snapshot, or drawing it later would count as a
    // change.
    RedrawCursor();
    page0_.assign(Page(0), Page(0) + pc::kPageBytes);
  }

  static const uint8_t* Page(int p) { return pc::Video::Get().Memory() + p * pc::kPageBytes; }
  // Two bytes to a cell, the character and then its attribute; row and column count from 1. Row 2,
  // column 3 is at (80 + 2) * 2 = 164, and its attribute at 165.
  static uint8_t CharOn(int p, int row, int col) { return Page(p)[((row - 1) * 80 + col - 1) * 2]; }
  static uint8_t AttrOn(int p, int row, int col) {
    return Page(p)[((row - 1) * 80 + col - 1) * 2 + 1];
  }
  // Row of display page p as UTF-8.
  static std::string RowText(int p, int row) {
    std::string cp;
    for (int c = 1; c <= 80; ++c) cp += static_cast<char>(CharOn(p, row, c));
    return pc::FromCp866(cp);
  }
  // Row of display page p as its code page 866 bytes.
  static std::string RowBytes(int p, int row) {
    std::string cp;
    for (int c = 1; c <= 80; ++c) cp += static_cast<char>(CharOn(p, row, c));
    return cp;
  }
  // Both ends are included.
  static bool FrameAttr(int p, int row, int from, int to) {
    for (int c = from; c <= to; ++c)
      if (AttrOn(p, row, c) != 0x02) return false;
    return true;
  }

  // The start addresses of a scroll-in to page n and of a scroll back from it.
  static std::vector<uint16_t> ScrollIn(int n) {
    std::vector<uint16_t> v;
    // The address counts cells, 80 to a row and 2000 to a page. Page 1 comes in over 80, 160 and
    // so on to 2000, and page 2 over 2080 to 4000; so page n rests at n * 2000.
    for (int y = 1; y <= 25; ++y) v.push_back(static_cast<uint16_t>(((n - 1) * 25 + y) * 80));
    return v;
  }
  static std::vector<uint16_t> ScrollOut(int n) {
    std::vector<uint16_t> v;
    // The way back ends where the page before rests: page 1 leaves over 1920 down to 0.
    for (int y = 24; y >= 0; --y) v.push_back(static_cast<uint16_t>(((n - 1) * 25 + y) * 80));
    return v;
  }
  static std::vector<uint16_t> Join(std::vector<std::vector<uint16_t>> parts) {
    std::vector<uint16_t> v;
    for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  }

  std::vector<uint16_t> waits_, steps_;
  // The presents and the clock at each step, before its pause.
  std::vector<int> step_presents_;
  std::vector<uint64_t> step_clock_;
  std::vector<uint8_t> page0_;
  // Never lowered again within a test, so a change in mid-scroll fails the test even if a later
  // step undoes it.
  bool page0_changed_ = false;
};

TEST_F(RulePagesTest, F1OnASolvedRowOrBelowTheTasksDoesNothing) {
  struct Case {
    const char* what;
    bool solve_first;
    std::vector<int> keys;
  };
  // There are two tasks, on rows 2 and 3, so two Downs reach the first row without one.
  const std::vector<Case> cases = {
      {"solved task", true, {kF1}},
      {"row below the last task", false, {kDown, kDown, kF1}},
      {"last row", false, {kPgDn, kF1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scope_.reset();
    StartWithRules({1, 2, 0, 0, 0, 0});
    if (c.solve_first) Session().TaskSlots[1].SlotText = std::string(data::kLineWidth, ' ');
    steps_.clear();
    Keys(c.keys);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(steps_.empty());
    // Page 1 is still blank, so the viewer has not even drawn it.
    EXPECT_EQ(RowText(1, 1), std::string(80, ' '));
  }
}

TEST_F(RulePagesTest, ScrollInAndBackByTheStartAddress) {
  StartWithRules({1, 2, 3, 0, 0, 0});
  Keys({kF1, kDown, kDown, kEsc});
  // Esc on page 3 scrolls back over pages 2 and 1 without waiting for a key on them, as the list
  // of waits shows.
  EXPECT_EQ(steps_, Join({ScrollIn(1), ScrollIn(2), ScrollIn(3), ScrollOut(3), ScrollOut(2), ScrollOut(1)}));
  // F1, pages 1, 2 and 3, then Ctrl+Esc back in the key loop.
  EXPECT_EQ(waits_, (std::vector<uint16_t>{0, 2000, 4000, 6000, 0}));
  EXPECT_FALSE(page0_changed_);
  EXPECT_EQ(pc::Video::Get().StartAddress(), 0);
  EXPECT_EQ(Fore(2, 2), 0);  // the cursor's highlight is still there
  EXPECT_EQ(Back(2, 2), 6);
  EXPECT_EQ(Beeps(), 0);
  // Each step is presented and lasts its pause before the next one.
  for (std::size_t i = 1; i < steps_.size(); ++i) {
    EXPECT_GT(step_presents_[i], step_presents_[i - 1]) << i;
    EXPECT_GE(step_clock_[i] - step_clock_[i - 1], static_cast<uint64_t>(kScrollStepMs)) << i;
  }
}

TEST_F(RulePagesTest, UpOnPageOneEndsTheViewer) {
  StartWithRules({1, 2, 0, 0, 0, 0});
  Keys({kF1, kUp});
  EXPECT_EQ(steps_, Join({ScrollIn(1), ScrollOut(1)}));
  EXPECT_EQ(waits_, (std::vector<uint16_t>{0, 2000, 0}));
  EXPECT_FALSE(page0_changed_);
}

TEST_F(RulePagesTest, UpGoesBackOnePage) {
  StartWithRules({1, 2, 3, 0, 0, 0});
  Keys({kF1, kDown, kDown, kUp, kUp, kUp});
  EXPECT_EQ(steps_, Join({ScrollIn(1), ScrollIn(2), ScrollIn(3), ScrollOut(3), ScrollOut(2), ScrollOut(1)}));
  // Unlike Esc, Up stops on each page for a key: 4000 and 2000 come again on the way back.
  EXPECT_EQ(waits_, (std::vector<uint16_t>{0, 2000, 4000, 6000, 4000, 2000, 0}));
}

TEST_F(RulePagesTest, LayoutOfAPage) {
  StartWithRules({1, 2, 0, 0, 0, 0});
  Keys({kF1, kEsc});
  EXPECT_EQ(RowText(1, 1), Shade(32) + " Страница номер 1 " + Shade(30));
  for (int row = 2; row <= 21; ++row) {
    SCOPED_TRACE(row);
    const std::string text = RowText(1, row);
    // Line row - 1 of the rule, between two frame cells on either side: 2 + 76 + 2 = 80.
    EXPECT_EQ(text, "░░" + Pad(LineText(1, row - 1), data::kRuleWidth) + "░░");
    EXPECT_TRUE(FrameAttr(1, row, 1, 2));
    EXPECT_TRUE(FrameAttr(1, row, 79, 80));
    EXPECT_EQ(AttrOn(1, row, 3), 0x41);
    EXPECT_EQ(AttrOn(1, row, 78), 0x41);
  }
  EXPECT_EQ(RowText(1, 22), Shade(80));
  EXPECT_EQ(RowText(1, 23), Shade(20) + "   Клавиша ESC - возврат к упражнению    " + Shade(19));
  // Compared as raw bytes, because the arrows are the codes 19h and 18h here and on the next row.
  EXPECT_EQ(RowBytes(1, 24),
            pc::ToCp866(Shade(20) + " Клавиша \x19 -  следующая страница правила " + Shade(19)));
  EXPECT_EQ(RowBytes(1, 25),
            pc::ToCp866(Shade(20) + " Клавиша \x18 - предыдущая страница правила " + Shade(19)));
  for (int row : {1, 22, 23, 24, 25}) EXPECT_TRUE(FrameAttr(1, row, 1, 80)) << row;
}

TEST_F(RulePagesTest, LastPageOffersNoDown) {
  struct Case {
    const char* what;
    std::array<int32_t, 6> rules;
    std::vector<int> keys;
    int last_page;
  };
  // The single beep is the Down on the last page. A rule number after a 0 is not reached: {5, 0,
  // 7} has one page. With six rules, five Downs turn pages and the sixth beeps.
  const std::vector<Case> cases = {
      {"one page", {1, 0, 0, 0, 0, 0}, {kF1, kDown, kEsc}, 1},
      {"one page, Up", {1, 0, 0, 0, 0, 0}, {kF1, kDown, kUp}, 1},
      {"stops at the first 0", {5, 0, 7, 0, 0, 0}, {kF1, kDown, kEsc}, 1},
      {"page 6", {1, 2, 3, 4, 5, 6}, {kF1, kDown, kDown, kDown, kDown, kDown, kDown, kEsc}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scope_.reset();
    // Wipes the pages an earlier case drew, so that the blank page expected after the last one
    // means something.
    pc::Video::Get().Reset();
    steps_.clear();
    waits_.clear();
    StartWithRules(c.rules);
    Keys(c.keys);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(RowText(c.last_page, 24), Shade(80));
    EXPECT_EQ(RowText(c.last_page, 1),
              Shade(32) + " Страница номер " + std::to_string(c.last_page) + " " + Shade(30));
    // Page 6 is the last the viewer draws, so there is no next one to check.
    if (c.last_page < 6) {
      EXPECT_EQ(RowText(c.last_page + 1, 1), std::string(80, ' '));
    }
    // 25 steps in and 25 back for each page, so 300 for six.
    EXPECT_EQ(steps_.size(), static_cast<std::size_t>(c.last_page * 50));
    EXPECT_EQ(waits_.back(), 0);
    EXPECT_FALSE(page0_changed_);
  }
}

TEST_F(RulePagesTest, OtherKeysBeepAndKeepThePage) {
  StartWithRules({1, 0, 0, 0, 0, 0});
  Keys({kF1, kEnter, kPgDn, kF1, kLeft, kEsc});
  EXPECT_EQ(Beeps(), 4);
  // The wait on arrival and one after each of the four refused keys, with no scrolling between
  // them.
  EXPECT_EQ(waits_, (std::vector<uint16_t>{0, 2000, 2000, 2000, 2000, 2000, 0}));
  EXPECT_EQ(steps_, Join({ScrollIn(1), ScrollOut(1)}));
}

TEST_F(RulePagesTest, GoingForwardAgainReadsThePageAgain) {
  StartWithRules({1, 2, 0, 0, 0, 0});
  // On page 1 the second time, rule 2 changes on file.
  screen::SetKeyWaitHook([this] {
    waits_.push_back(pc::Video::Get().StartAddress());
    // The waits are the key loop, page 1, page 2 and page 1 again, so the fourth comes just before
    // the second Down. The rule is changed once, there.
    if (waits_.size() != 4) return;
    data::PRA.KPR = 2;
    files::GET(data::PRA, data::PRA.PRAK);
    data::PRA.PRAVILO(1) = pc::ToCp866(Pad("новое", data::kRuleWidth));
    files::PUT(data::PRA);
  });
  Keys({kF1, kDown, kUp, kDown, kEsc});
  EXPECT_EQ(waits_, (std::vector<uint16_t>{0, 2000, 4000, 2000, 4000, 0}));
  // The page was drawn before with the old line, so the new text shows that Down reads the rule
  // anew and does not just scroll to what is there.
  EXPECT_EQ(RowText(2, 2), "░░" + Pad("новое", data::kRuleWidth) + "░░");
  EXPECT_EQ(steps_, Join({ScrollIn(1), ScrollIn(2), ScrollOut(2), ScrollIn(2), ScrollOut(2), ScrollOut(1)}));
}

TEST_F(RulePagesTest, AMissingRuleShowsTheBufferAsItIs) {
  StartWithRules({1, 99, 0, 0, 0, 0});
  Keys({kF1, kDown, kEsc});
  // Rule 99 is not on file. The record buffer still holds rule 1 from the page before, and its
  // text appears under the heading of page 2.
  EXPECT_EQ(RowText(2, 2), "░░" + Pad(LineText(1, 1), data::kRuleWidth) + "░░");
  EXPECT_EQ(RowText(2, 1), Shade(32) + " Страница номер 2 " + Shade(30));
  scope_.reset();
  // Even with no rule numbers at all, F1 opens page 1.
  StartWithRules({0, 0, 0, 0, 0, 0});
  steps_.clear();
  Keys({kF1, kEsc});
  EXPECT_EQ(steps_, Join({ScrollIn(1), ScrollOut(1)}));
}

TEST_F(RulePagesTest, CreditTestShowsOnlyTheFirstLine) {
  StartWithRules({3, 0, 0, 0, 0, 0}, /*credit_test=*/true);
  Keys({kF1, kEsc});
  EXPECT_EQ(RowText(1, 2), "░░" + Pad(LineText(3, 1), data::kRuleWidth) + "░░");
  EXPECT_EQ(AttrOn(1, 2, 3), 0x41);
  for (int row = 3; row <= 21; ++row) {
    SCOPED_TRACE(row);
    // The other nineteen lines are blanked in text and colour alike, while the frame around them
    // stays.
    EXPECT_EQ(RowText(1, row), "░░" + std::string(data::kRuleWidth, ' ') + "░░");
    // ASSERT stops at the first wrong cell, where EXPECT could report 76 in a row.
    for (int c = 3; c <= 78; ++c) ASSERT_EQ(AttrOn(1, row, c), 0x30) << c;
    EXPECT_TRUE(FrameAttr(1, row, 1, 2));
    EXPECT_TRUE(FrameAttr(1, row, 79, 80));
  }
}

TEST_F(RulePagesTest, RuleColoursMakeTheAttribute) {
  struct Case {
    uint8_t back, fore, attr;
  };
  // The attribute is background * 16 + letter colour: 3 and 14 give 3Eh, 8 and 1 give 81h.
  // Backgrounds from 8 up keep their high bit.
  const std::vector<Case> cases = {
      {0, 0, 0x00}, {3, 14, 0x3E}, {7, 15, 0x7F}, {8, 1, 0x81}, {12, 10, 0xCA}, {15, 15, 0xFF},
  };
  data::PRA.KPR = 1;
  files::GET(data::PRA, data::PRA.PRAK);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Case i gets a cell of its own, line i + 1 and position i + 5, so no two cases share a row or
    // a column.
    data::PRA.CF(static_cast<int>(i + 1), static_cast<int>(i + 5)) = cases[i].back;
    data::PRA.CB(static_cast<int>(i + 1), static_cast<int>(i + 5)) = cases[i].fore;
  }
  // Saved to the file before the viewer runs, since the viewer reads the rule from there.
  files::PUT(data::PRA);
  StartWithRules({1, 0, 0, 0, 0, 0});
  Keys({kF1, kEsc});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    EXPECT_EQ(AttrOn(1, line + 1, line + 4 + 2), cases[i].attr) << line;
    EXPECT_EQ(AttrOn(1, line + 1, line + 4 + 1), 0x41) << line;
  }
}

}  // namespace
}  // namespace exercise::test
