// SparkleUntilKey and DrainKeys (stages 8 and 9): the sparkle until a key,
// the drained keys, the end.
#include <set>
#include <utility>

#include "pc/keys.h"
#include "title_fixture.h"

namespace title {
namespace {

using CellSet = std::set<std::pair<int, int>>;  // (column, row)

CellSet CellsOf(const pc::Headless& machine, int attr) {
  CellSet cells;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      if (machine.AttrAt(row, col) == attr) cells.insert({col, row});
  return cells;
}

TEST(StarRandomTest, StartsFromSeedZero) {
  Random random;
  EXPECT_EQ(random.Seed(), 0u);
  EXPECT_EQ(random.Next(68), 0);  // s = 1
  EXPECT_EQ(random.Seed(), 1u);
  EXPECT_EQ(random.Next(19), 0x0808 % 19);  // s = 08088406h
  EXPECT_EQ(random.Seed(), 0x08088406u);
}

TEST_F(TitleTest, StarAnchorsAreTheSameOnEveryRun) {
  RunStagesBefore(8);
  const Cell expected[] = {{6, 7}, {63, 17}, {8, 16}, {15, 4}};
  for (const Cell& anchor : expected) EXPECT_EQ(show.DrawStar(), anchor);
}

TEST_F(TitleTest, FirstStarSkipsItsCellInColumnZero) {
  RunStagesBefore(8);
  show.DrawStar();
  CellSet lit = CellsOf(machine, 0x7F);
  EXPECT_EQ(lit.size(), 29u);  // (-6, 0) from column 6 is column 0
  // The arms of the star around (6, 7), each at its far end.
  for (auto cell : {std::pair{6, 7}, {13, 7}, {1, 7}, {7, 10}, {6, 10}, {6, 4}, {7, 4}, {12, 7}})
    EXPECT_TRUE(lit.count(cell)) << cell.first << "," << cell.second;
  EXPECT_FALSE(lit.count({14, 7}));
  EXPECT_EQ(Events(), std::vector<Event>(30, {-1, 10}));  // a wait for the skipped cell too
}

// A keyboard whose key turns up after a number of looks.
class LateKeyboard : public pc::HeadlessKeyboard {
 public:
  int Peek() override {
    if (looks_left > 0 && --looks_left == 0) Push('q');
    return HeadlessKeyboard::Peek();
  }
  int looks_left = 0;
};

TEST_F(TitleTest, EachFrameIsRestoredAndTheLoopEndsOnAKey) {
  RunStagesBefore(8);
  LateKeyboard keyboard;
  keyboard.looks_left = 4;  // three frames, then the key
  pc::Install({&machine.clock, &machine.speaker, &keyboard, &display});
  std::vector<CellSet> at_frame_end;
  int presents = 0;
  OnPresent([&] {
    if (++presents % 31 == 0) at_frame_end.push_back(CellsOf(machine, 0x7F));
  });
  ScreenBuffer before;
  screen.Save(&before);

  show.SparkleUntilKey();

  ScreenBuffer after;
  screen.Save(&after);
  EXPECT_TRUE(before == after);
  Sounds frame;
  for (int n = 0; n < 30; ++n) frame.Wait(10);
  frame.Wait(30);
  Sounds expected;
  for (int n = 0; n < 3; ++n)
    expected.events.insert(expected.events.end(), frame.events.begin(), frame.events.end());
  EXPECT_EQ(Events(), expected.events);
  ASSERT_EQ(at_frame_end.size(), 3u);
  EXPECT_EQ(at_frame_end[0].size(), 29u);
  EXPECT_TRUE(at_frame_end[1].count({63, 17}));
  EXPECT_EQ(at_frame_end[1].size(), 30u);  // the first star is gone
  EXPECT_FALSE(at_frame_end[1].count({6, 7}));
  EXPECT_TRUE(at_frame_end[2].count({8, 16}));
  EXPECT_EQ(keyboard.reads, 0);  // left for stage 9

  show.DrainKeys();
  EXPECT_TRUE(keyboard.keys.empty());
}

// A key pressed at some present of the animation, before stage 8.
TEST_F(TitleTest, AKeyDuringTheFlightSkipsTheSparkleAndIsDrained) {
  int presents = 0;
  bool star_seen = false;
  OnPresent([&] {
    ++presents;
    // Stage 1 has 6 waits, stage 2 33: the 60th is in stage 3.
    if (presents == 60) machine.keyboard.Push({pc::key::F(1), 'x'});
    if (!CellsOf(machine, 0x7F).empty()) star_seen = true;
  });
  EXPECT_EQ(show.Run(), 0);
  EXPECT_FALSE(star_seen);
  EXPECT_TRUE(machine.keyboard.keys.empty());
  EXPECT_EQ(machine.keyboard.reads, 2);
  EXPECT_FALSE(keys.Waiting());  // the F1's second code was taken too
  EXPECT_EQ(screen.Attr(), 0x07);
  EXPECT_EQ(screen.CursorCol(), 41);
  EXPECT_EQ(screen.CursorRow(), 23);
  // The last picture is the finished title, not cleared.
  EXPECT_EQ(Attr(16, 18), 0x1F);
  EXPECT_EQ(Text(38, 18, 9), "Вересковь");
}

TEST_F(TitleTest, CtrlBreakDuringTheAnimationEndsItLikeAKey) {
  machine.keyboard.breaks = 1;
  EXPECT_EQ(show.Run(), 0);
  EXPECT_TRUE(CellsOf(machine, 0x7F).empty());
  EXPECT_FALSE(keys.Waiting());
  EXPECT_EQ(machine.keyboard.breaks, 0);
}

TEST_F(TitleTest, WholeShowLastsWhatItsWaitsSay) {
  machine.keyboard.Push('k');
  uint64_t start = machine.clock.now_ms;
  show.Run();
  // 1800 banner + 957 grid + 11 x 400 wiggle + 155 flight steps x 20 +
  // 990 big letters + 800 rise + 588 falling tones + 3600 credits.
  EXPECT_EQ(machine.clock.now_ms - start, 1800u + 957 + 4400 + 155 * 20 + 990 + 800 + 588 + 3600);
}

TEST_F(TitleTest, FastAnimationKeepsTheSparklePace) {
  LateKeyboard keyboard;
  keyboard.looks_left = 2;  // one frame
  pc::Install({&machine.clock, &machine.speaker, &keyboard, &display});
  uint64_t start = machine.clock.now_ms;
  EXPECT_EQ(show.Run(true), 0);
  EXPECT_EQ(machine.clock.now_ms - start, 330u);
  EXPECT_EQ(Text(38, 18, 9), "Вересковь");
}

}  // namespace
}  // namespace title
