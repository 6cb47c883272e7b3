// The list engine on a topic list drawn like the catalogue's (list lines on
// screen rows 17-22, bar on columns 15-66, text from column 16).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pc/test/case_print.h"
#include "tutor/files/statements.h"
#include "tutor/lists/list_engine.h"
#include "tutor/lists/test/list_fixture.h"

namespace lists {
namespace {

using namespace pc::key;
using testing::Padded;

// A topic list; picker when pick is 1.
struct TopicList {
  // The callbacks capture this and the engine keeps the window's address, so a TopicList must stay
  // where it was built.
  explicit TopicList(bool clear_cancelled = true, std::vector<PromptLine> prompt = {{24, 12, 57, PickPrompt()}}) {
    ListSettings s;
    s.file = &data::TEM;
    s.key = &data::TEM.TEMK;
    s.key_fields = {data::TEM.KT};
    s.cached = true;
    s.row_text = [] { return data::TEM.TNAZ.str(); };
    s.pick_flag = &pick;
    s.take_result = [this] { result = data::TEM.KT; };
    s.prompt = std::move(prompt);
    s.clear_cancelled = clear_cancelled;
    // Logs BrowseAction and the result as the engine set them, then stores enter_leaves as the
    // outcome of the operation: 2 for left without it, 0 for done.
    s.enter_action = [this] {
      actions.push_back("enter " + std::to_string(data::State().BrowseAction) + " " +
                        std::to_string(result));
      data::State().BrowseAction = enter_leaves;
    };
    s.insert_action = [this] { actions.push_back("insert"); };
    s.other_key = [this](int key) { actions.push_back("key " + std::to_string(key)); };
    engine = std::make_unique<ListEngine>(std::move(s));
    window = screen::WindowDef("TEMT", 13, 59);
    // With the window at row 13, column 11, its row 5 and column 5 fall on screen row 17 and
    // column 15, where the tests look for the list.
    window.At(13, 11).Colour(screen::Attr(0, 7));
    engine->AddFields(window, 5, 5, screen::Attr(15, 5));
  }
  void Run() {
    // The guard closes the window also when Waiting is thrown out of the key loop, so the same
    // list can be run again.
    screen::Procedure scope;
    engine->Run();
  }

  // The engine holds the address of this flag, so a test can switch to maintenance mode after
  // construction by setting it to 0.
  uint8_t pick = 1;
  int32_t result = -1;
  int16_t enter_leaves = 2;
  std::vector<std::string> actions;
  screen::WindowDef window;
  std::unique_ptr<ListEngine> engine;
};

class ListEngineTest : public testing::ListFixture {
 protected:
  // Topics 1..n named "Тема k".
  void Topics(int n) {
    for (int k = 1; k <= n; ++k) AddTopic(k, "Тема " + std::to_string(k));
  }
  // The texts of the six list lines at the last wait, "" for a blank line.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int r = 17; r <= 22; ++r) {
      std::string t = Last().Text(r, 16, 50);
      t.erase(t.find_last_not_of(' ') + 1);
      out.push_back(t);
    }
    return out;
  }
  static std::vector<std::string> Named(const std::vector<int>& ks) {
    std::vector<std::string> out;
    out.reserve(ks.size());
    for (int k : ks) out.push_back(k ? "Тема " + std::to_string(k) : "");
    return out;
  }
  TopicList list;
};

TEST_F(ListEngineTest, FirstPageShowsTheRowsWithTheBarOnLineOneAndThePrompt) {
  Topics(8);
  // False means the list was still waiting when the keys ran out, so Last() is the screen at that
  // wait.
  EXPECT_FALSE(Run([&] { list.Run(); }));
  EXPECT_EQ(Lines(), Named({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Last().LineWith(kBar), 1);
  // The bar is scroll_cols wide: 52 cells, columns 15 to 66. The cells on both sides and the line
  // below must keep the window's colour.
  for (int c = 15; c <= 66; ++c) EXPECT_EQ(Last().Attr(17, c), kBar) << c;
  EXPECT_EQ(Last().Attr(17, 14), kWindow);
  EXPECT_EQ(Last().Attr(17, 67), kWindow);
  EXPECT_EQ(Last().Attr(18, 15), kWindow);
  // The prompt has 37 glyphs, so a width of 57 leaves ten blanks on each side; its last cell is
  // column 68.
  EXPECT_EQ(Last().Text(24, 12, 57), Padded("          ВЫБЕРИТЕ КЛАВИШАМИ ↑↓ И НАЖМИТЕ ENTER", 57));
  EXPECT_EQ(Last().Attr(24, 12), 0x7E);
  EXPECT_EQ(Last().Attr(24, 68), 0x7E);
}

TEST_F(ListEngineTest, APromptOnTwoLines) {
  Topics(1);
  TopicList two(true, {{24, 26, 28, PickPromptFirst()}, {25, 26, 28, PickPromptSecond()}});
  EXPECT_FALSE(Run([&] { two.Run(); }));
  // 21 glyphs in 28 leave seven blanks, four of them in front; the second line's 15 leave
  // thirteen, seven in front.
  EXPECT_EQ(Last().Text(24, 26, 28), Padded("    ВЫБЕРИТЕ КЛАВИШАМИ ↑↓", 28));
  EXPECT_EQ(Last().Text(25, 26, 28), Padded("       И НАЖМИТЕ ENTER", 28));
  EXPECT_EQ(Last().Attr(24, 26), 0x7E);
  EXPECT_EQ(Last().Attr(25, 53), 0x7E);
  EXPECT_EQ(Last().Attr(23, 26), 0x70) << "no other prompt line";
}

TEST_F(ListEngineTest, FewerRecordsThanAPage) {
  Topics(3);
  // Down on the last row reads nothing; the bar comes back on line 1.
  EXPECT_FALSE(Run([&] { list.Run(); }, {kDown, kDown, kDown}));
  EXPECT_EQ(Lines(), Named({1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(Last().LineWith(kBar), 1);
  // A step runs after the snapshot of its wait is taken, so the effect of its keys shows in the
  // next one. This run makes three waits: on opening, after Down and PgDn, and after Ctrl+PgDn.
  Then([&] { h.keyboard.Push({kDown, kPgDn}); });
  Then([&] { h.keyboard.Push(kCtrlPgDn); });
  EXPECT_FALSE(Run([&] { list.Run(); }));
  // After Down and PgDn: the same rows, the bar where it was.
  EXPECT_EQ(waits[waits.size() - 2].LineWith(kBar), 2);
  EXPECT_EQ(Lines(), Named({1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(Last().LineWith(kBar), 3);
}

TEST_F(ListEngineTest, DownAndUpAtTheEdgesOfAFullPageScrollByOne) {
  Topics(7);
  EXPECT_FALSE(Run([&] { list.Run(); }, {kDown, kDown, kDown, kDown, kDown, kDown}));
  EXPECT_EQ(Lines(), Named({2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Last().LineWith(kBar), 6);
  // Down at the end of the file changes nothing.
  Then([&] { h.keyboard.Push(kDown); });
  Then([&] { h.keyboard.Push({kUp, kUp, kUp, kUp, kUp, kUp}); });
  EXPECT_FALSE(Run([&] { list.Run(); }, {kDown, kDown, kDown, kDown, kDown, kDown}));
  EXPECT_EQ(waits[waits.size() - 2].LineWith(kBar), 6);
  EXPECT_EQ(Lines(), Named({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Last().LineWith(kBar), 1);
  EXPECT_EQ(Last().Attr(22, 15), kWindow) << "scrolled lines keep their own colours";
}

TEST_F(ListEngineTest, PagingSlidesByWhatThereIsAndKeepsTheBarLine) {
  Topics(9);
  EXPECT_FALSE(Run([&] { list.Run(); }, {kDown, kPgDn}));
  // Only topics 7, 8 and 9 follow the first page, so PgDn slides by three rows, not six.
  EXPECT_EQ(Lines(), Named({4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Last().LineWith(kBar), 2);
  Then([&] { h.keyboard.Push(kPgUp); });
  Then([&] { h.keyboard.Push(kCtrlPgDn); });
  Then([&] { h.keyboard.Push(kCtrlPgUp); });
  EXPECT_FALSE(Run([&] { list.Run(); }, {kDown, kPgDn}));
  const std::size_t n = waits.size();
  EXPECT_EQ(waits[n - 3].Text(17, 16, 6), "Тема 1");  // PgUp: back to the start
  EXPECT_EQ(waits[n - 3].LineWith(kBar), 2);
  EXPECT_EQ(waits[n - 2].Text(17, 16, 6), "Тема 4");  // Ctrl+PgDn: the last page
  EXPECT_EQ(waits[n - 2].LineWith(kBar), 6);
  EXPECT_EQ(Lines(), Named({1, 2, 3, 4, 5, 6}));      // Ctrl+PgUp
  EXPECT_EQ(Last().LineWith(kBar), 1);
}

// Calls the page routine without the key loop, so the test has to open the window itself.
TEST_F(ListEngineTest, PageAtRecordBeyondTheLastRecordShowsTheLastPage) {
  Topics(8);
  screen::Procedure scope;
  screen::OPEN(list.window);
  ListEngine& e = *list.engine;
  data::TEM.KT = 100;
  e.TargetRecord = 0;
  e.BarRow = 2;
  e.PageAtRecord();
  ASSERT_EQ(e.PageTable.RECORDS(), 6);
  e.PageTable.GET(1);
  EXPECT_EQ(e.PageTable.row.RowKey, std::vector<KeyValue>{3});
  e.PageTable.GET(6);
  EXPECT_EQ(e.PageTable.row.RowKey, std::vector<KeyValue>{8});
  EXPECT_EQ(e.BarRow, 2);
  EXPECT_EQ(h.Text(22, 16, 6), "Тема 8");
  // A key value inside the file starts the page there.
  data::TEM.KT = 2;
  e.TargetRecord = 0;
  e.PageAtRecord();
  e.PageTable.GET(1);
  EXPECT_EQ(e.PageTable.row.RowKey, std::vector<KeyValue>{2});
  EXPECT_EQ(e.BarRow, 1) << "the bar goes to the record's line";
}

TEST_F(ListEngineTest, LastPageKeepsTheBarLine) {
  Topics(9);
  screen::Procedure scope;
  screen::OPEN(list.window);
  ListEngine& e = *list.engine;
  e.BarRow = 3;
  // Of nine topics the last six are 4 to 9.
  e.LastPage();
  EXPECT_EQ(e.BarRow, 3);
  ASSERT_EQ(e.PageTable.RECORDS(), 6);
  e.PageTable.GET(1);
  EXPECT_EQ(e.PageTable.row.RowKey, std::vector<KeyValue>{4});
  EXPECT_EQ(h.Text(17, 16, 6), "Тема 4");
  EXPECT_EQ(h.Text(22, 16, 6), "Тема 9");
}

TEST_F(ListEngineTest, PickerOnAnEmptyFileReturnsAtOnceCancelled) {
  list.result = 4;
  EXPECT_TRUE(Run([&] { list.Run(); }));
  // The list must leave before it asks for a key, and the result variable keeps the value it had.
  EXPECT_EQ(h.keyboard.reads, 0);
  EXPECT_EQ(data::State().PickCancelled, 1);
  EXPECT_EQ(list.result, 4);
}

TEST_F(ListEngineTest, WaysOutOfAPicker) {
  Topics(3);
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool clear_cancelled;
    uint8_t cancelled_before;
    uint8_t cancelled_after;
    int32_t result;
  } cases[] = {
      {"Esc", {kEsc}, true, 0, 1, 7},
      {"Esc, kept clear", {kEsc}, false, 0, 1, 7},
      {"Ctrl+Esc clears only where the list does", {kDown, kCtrlEsc}, true, 1, 0, 7},
      {"Ctrl+Esc keeps PickCancelled", {kDown, kCtrlEsc}, false, 1, 1, 7},
      {"Enter", {kDown, kEnter}, false, 0, 0, 2},
      {"Ctrl+Enter", {kDown, kDown, kCtrlEnter}, true, 1, 0, 3},
      {"Ins, Del and characters do nothing", {kIns, kDel, 'A', kEnter}, true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // clear_cancelled is fixed when the engine is built, so each case needs a list of its own.
    TopicList l(c.clear_cancelled);
    l.result = 7;
    data::State().PickCancelled = c.cancelled_before;
    EXPECT_TRUE(Run([&] { l.Run(); }, c.keys)) << c.what;
    EXPECT_EQ(data::State().PickCancelled, c.cancelled_after) << c.what;
    EXPECT_EQ(l.result, c.result) << c.what;
    EXPECT_TRUE(l.actions.empty()) << c.what;
  }
}

TEST_F(ListEngineTest, EnterOnARowDeletedMeanwhileRebuildsThePage) {
  Topics(3);
  // Runs while the first page is already on the screen, so Enter meets a row in PageTable whose
  // record has gone.
  Then([&] {
    files::GET(data::TEM, int64_t{1});  // another workstation removes topic 1
    files::DELETE(data::TEM);
    h.keyboard.Push(kEnter);
  });
  EXPECT_FALSE(Run([&] { list.Run(); }));
  // Still the starting value: nothing was picked, and the list stays open on the rows that remain.
  EXPECT_EQ(list.result, -1);
  EXPECT_EQ(Lines(), Named({2, 3, 0, 0, 0, 0}));
  EXPECT_EQ(Last().LineWith(kBar), 1);
  EXPECT_TRUE(Run([&] { list.Run(); }, {kDown, kEnter}));
  EXPECT_EQ(list.result, 3);
}

// A record whose text is blank is a row like any other: it can be chosen,
// and a page of nothing but such rows waits for keys.
TEST_F(ListEngineTest, ABlankRowCarriesTheBar) {
  AddTopic(1, "Первая");
  AddTopic(2, "");
  AddTopic(3, "Третья");
  EXPECT_FALSE(Run([&] { list.Run(); }, {kDown}));
  EXPECT_EQ(Last().LineWith(kBar), 2);
  EXPECT_TRUE(Run([&] { list.Run(); }, {kDown, kEnter}));
  EXPECT_EQ(list.result, 2);
}

TEST_F(ListEngineTest, APageOfBlankRowsWaitsForEveryKey) {
  for (int k = 1; k <= 7; ++k) AddTopic(k, "");
  Then([&] { h.keyboard.Push({kDown, kDown}); });
  Then([&] { h.keyboard.Push({kPgDn, kCtrlPgUp, kEnd}); });
  EXPECT_FALSE(Run([&] { list.Run(); }));
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[0].LineWith(kBar), 1);
  EXPECT_EQ(waits[1].LineWith(kBar), 3);
  EXPECT_EQ(Last().LineWith(kBar), 6);
  EXPECT_EQ(h.keyboard.reads, 5);
  EXPECT_TRUE(Run([&] { list.Run(); }, {kDown, kEnter}));
  EXPECT_EQ(list.result, 2);
  // In maintenance mode the key reaches the list's action once.
  list.pick = 0;
  EXPECT_TRUE(Run([&] { list.Run(); }, {kEnter, kIns, kEsc}));
  EXPECT_EQ(list.actions, (std::vector<std::string>{"enter 2 1", "key 271"}));
}

TEST_F(ListEngineTest, MaintenanceModeHandsTheRowToTheListsActions) {
  Topics(2);
  list.pick = 0;
  list.enter_leaves = 2;  // left without the operation: the page stays
  EXPECT_TRUE(Run([&] { list.Run(); }, {kDown, kEnter, kIns, kUp, kEnter, kEsc}));
  // The first number is BrowseAction, the second the result variable: topic 2 after Down, topic 1
  // after Up. Ins goes to other_key with its code.
  EXPECT_EQ(list.actions, (std::vector<std::string>{"enter 2 2", "key 271", "enter 2 1"}));
  EXPECT_EQ(data::State().PickCancelled, 1);
  // All the keys were queued beforehand and Esc left the list, so the keyboard never ran idle.
  EXPECT_EQ(waits.size(), 0u);
}

TEST_F(ListEngineTest, MaintenanceModeOnAnEmptyFileTriesTheInsertActionOnce) {
  list.pick = 0;
  EXPECT_TRUE(Run([&] { list.Run(); }));
  // The action adds no record, so the file is still empty after it; the list then leaves as
  // cancelled instead of trying again.
  EXPECT_EQ(list.actions, std::vector<std::string>{"insert"});
  EXPECT_EQ(data::State().PickCancelled, 1);
}

TEST_F(ListEngineTest, BrowseActionIsPutBackAtEveryPass) {
  Topics(1);
  list.pick = 0;
  list.enter_leaves = 0;  // done: the page is read again at the record
  data::State().BrowseAction = 3;
  EXPECT_TRUE(Run([&] { list.Run(); }, {kEnter, kEnter, kCtrlEsc}));
  // The action stores 0 each time, yet the second Enter sees 2 again, and the 3 from before the
  // run is back at the end.
  EXPECT_EQ(list.actions, (std::vector<std::string>{"enter 2 1", "enter 2 1"}));
  EXPECT_EQ(data::State().BrowseAction, 3);
}

// Another workstation deletes the record of the row at the page's edge: the
// read at the edge takes the record after it (before it, going up) as the
// next row, so only the deleted record is missing from the pages read.
struct EdgeCase {
  const char* name;
  std::vector<int> to_edge;  // keys before the deletion
  int32_t deleted;
  std::vector<int> keys;     // after it
  std::vector<int> lines;    // the topics shown then
  int bar;
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name << ": keys " << pc::test::KeyNames(c.to_edge) << ", record " << c.deleted
      << " deleted, keys " << pc::test::KeyNames(c.keys);
}

class ListEdgeDeleted : public ListEngineTest, public ::testing::WithParamInterface<EdgeCase> {
 protected:
  void SetUp() override {
    ListEngineTest::SetUp();
    files::CLOSE(data::TEM);
    files::SHARE(data::TEM);
    files::SHARE(other);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  void TearDown() override {
    files::CLOSE(other);
    ListEngineTest::TearDown();
  }
  void Remove(int32_t kt) {
    other.KT = kt;
    files::GET(other, other.TEMK);
    ASSERT_EQ(files::ERRORCODE(), 0);
    files::DELETE(other);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  data::TemFile other;  // the other workstation
};

TEST_P(ListEdgeDeleted, TheNextRecordIsTheNextRow) {
  const EdgeCase& c = GetParam();
  Topics(8);
  Then([&] {
    Remove(c.deleted);
    for (int k : c.keys) h.keyboard.Push(k);
  });
  EXPECT_FALSE(Run([&] { list.Run(); }, c.to_edge));
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(Lines(), Named(c.lines));
  EXPECT_EQ(Last().LineWith(kBar), c.bar);
}

const EdgeCase kEdgeCases[] = {
    {"Down", {kDown, kDown, kDown, kDown, kDown}, 6, {kDown}, {2, 3, 4, 5, 6, 7}, 6},
    {"DownTwice", {kDown, kDown, kDown, kDown, kDown}, 6, {kDown, kDown}, {3, 4, 5, 6, 7, 8}, 6},
    {"PgDn", {}, 6, {kPgDn}, {3, 4, 5, 6, 7, 8}, 1},
    {"Up", {kCtrlPgDn, kUp, kUp, kUp, kUp, kUp}, 3, {kUp}, {2, 3, 4, 5, 6, 7}, 1},
    {"UpTwice", {kCtrlPgDn, kUp, kUp, kUp, kUp, kUp}, 3, {kUp, kUp}, {1, 2, 3, 4, 5, 6}, 1},
    {"PgUp", {kCtrlPgDn}, 3, {kPgUp}, {1, 2, 3, 4, 5, 6}, 6},
    {"DownAfterTheLastRecordWent", {kCtrlPgDn}, 8, {kDown}, {3, 4, 5, 6, 7, 8}, 6},
    {"UpAfterTheFirstRecordWent", {}, 1, {kUp}, {1, 2, 3, 4, 5, 6}, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, ListEdgeDeleted, ::testing::ValuesIn(kEdgeCases),
                         pc::test::CaseName());

TEST_F(ListEngineTest, AKeyWithATextComponentIsPutBackWhole) {
  // Pupils of group 1 in the order of (number, name), others in between:
  // the page's edges are found again by the name as well as the number.
  for (int kc = 1; kc <= 10; ++kc) {
    data::SOS.ClearRecord();
    // Pupils 3 and 6 go to group 2, so the filter has records to pass over inside the page and not
    // just at its ends.
    data::SOS.KG = kc == 3 || kc == 6 ? 2 : 1;
    data::SOS.KC = kc;
    data::SOS.FIO = pc::ToCp866("Ученик " + std::to_string(kc));
    files::ADD(data::SOS);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  uint8_t pick = 1;
  int32_t picked = 0;
  ListSettings s;
  s.file = &data::SOS;
  s.key = &data::SOS.SOSOR;
  s.key_fields = {data::SOS.KC, data::SOS.FIO};
  s.passes = [] { return data::SOS.KG == 1; };
  s.row_text = [] { return data::SOS.FIO.str(); };
  s.text_width = 40;
  s.scroll_cols = 42;
  s.pick_flag = &pick;
  s.take_result = [&] { picked = data::SOS.KC; };
  ListEngine engine(std::move(s));
  screen::WindowDef w("TSOST", 13, 59);
  w.At(13, 11).Colour(screen::Attr(0, 7));
  engine.AddFields(w, 5, 5, screen::Attr(15, 5));
  auto run = [&] {
    screen::Procedure scope;
    engine.Run();
  };
  // Group 1: 1, 2, 4, 5, 7, 8, 9, 10.
  EXPECT_FALSE(Run(run, {kEnd, kDown, kDown, kDown}));
  EXPECT_EQ(Last().Text(17, 16, 8), "Ученик 4");
  EXPECT_EQ(Last().Text(22, 16, 9), "Ученик 10");
  // From that same page, Home and two Ups bring back 2 and then 1, past pupil 3 of the other
  // group.
  EXPECT_FALSE(Run(run, {kEnd, kDown, kDown, kHome, kUp, kUp}));
  EXPECT_EQ(Last().Text(17, 16, 8), "Ученик 1");
  EXPECT_EQ(Last().Text(22, 16, 8), "Ученик 8");
  EXPECT_TRUE(Run(run, {kEnd, kEnter}));
  EXPECT_EQ(picked, 8);
  // The row's copy goes back into the buffer, text and all.
  data::SOS.ClearRecord();
  // KeyFromRow works from the row record and not from a table entry, so the row can be filled by
  // hand without an ADD.
  engine.PageTable.row.RowKey = {int32_t{5}, pc::ToCp866("Ученик 5")};
  engine.KeyFromRow();
  EXPECT_EQ(data::SOS.KC, 5);
  std::string name = pc::ToCp866("Ученик 5");
  // The field returns its text blank-padded to its full 40 characters.
  name.resize(40, ' ');
  EXPECT_EQ(data::SOS.FIO.str(), name);
}

TEST_F(ListEngineTest, LinesOfSeveralFieldsTakeTheColoursOfTheFirstPaintedLine) {
  // A window in 14 on 7 whose first list line is painted 0 on 7 under the
  // number and the name: the separator field stands on an unpainted cell.
  for (int k = 1; k <= 5; ++k) AddTopic(k, "Тема " + std::to_string(k));
  uint8_t pick = 0;
  ListSettings s;
  s.file = &data::TEM;
  s.key = &data::TEM.TEMK;
  s.key_fields = {data::TEM.KT};
  s.row_text = [] {
    char number[8];
    std::snprintf(number, sizeof number, "%4d", int32_t{data::TEM.KT});
    std::string name = data::TEM.TNAZ.str().substr(0, 40);
    return std::string(number) + "\xB3" + name;
  };
  s.row_fields = {{5, 4}, {10, 1}, {11, 40}};
  s.page_size = 3;
  s.scroll_rows = 3;
  s.scroll_cols = 46;
  s.pick_flag = &pick;
  s.take_result = [] {};
  ListEngine engine(std::move(s));
  screen::WindowDef w("", 10, 59);
  w.At(13, 11).Colour(screen::Attr(14, 7));
  w.Area(5, 5, 1, 4, screen::Attr(0, 7));
  w.Area(5, 11, 1, 1, screen::Attr(0, 7));
  engine.AddFields(w, 5, 5, screen::Attr(15, 5));
  auto run = [&] {
    screen::Procedure scope;
    engine.Run();
  };
  // Down three times: the page scrolls by one, topics 2 to 4 on screen rows
  // 17 to 19 (window rows 5 to 7), the bar on the last.
  EXPECT_FALSE(Run(run, {kDown, kDown, kDown}));
  for (int line = 1; line <= 3; ++line) {
    const int row = 16 + line;
    const std::string k = std::to_string(line + 1);
    EXPECT_EQ(Last().Text(row, 15, 4), "   " + k) << "the number starts at the bar's own column";
    EXPECT_EQ(Last().Text(row, 19, 1), " ");
    EXPECT_EQ(Last().Text(row, 20, 1), "│");
    EXPECT_EQ(Last().Text(row, 21, 40), Padded("Тема " + k, 40));
    if (line == 3) continue;  // under the bar
    for (int c : {15, 18, 21, 60}) EXPECT_EQ(Last().Attr(row, c), 0x70) << row << "," << c;
    EXPECT_EQ(Last().Attr(row, 20), 0x7E) << "the separator in the window's colour";
  }
  EXPECT_EQ(Last().LineWith(0x5F), 3);
  // Ctrl+PgDn and back: a line without a row shows nothing; the bar covers
  // the whole bar width.
  EXPECT_FALSE(Run(run, {kCtrlPgDn, kCtrlPgUp, kDown}));
  for (int c = 15; c <= 60; ++c) EXPECT_EQ(Last().Attr(18, c), 0x5F) << c;
  for (int32_t kt = 3; kt <= 5; ++kt) {
    data::TEM.ClearRecord();
    data::TEM.KT = kt;
    files::GET(data::TEM, data::TEM.TEMK);
    files::DELETE(data::TEM);
  }
  EXPECT_FALSE(Run(run, {kCtrlPgUp}));
  EXPECT_EQ(Last().Text(18, 21, 6), "Тема 2");
  EXPECT_EQ(Last().Text(19, 15, 46), std::string(46, ' '));
}

}  // namespace
}  // namespace lists
