// The stages from ClearScreen to DrawCredits (0 to 7): what each draws and
// what it plays.
#include <cstdlib>

#include "title/art.h"
#include "title_fixture.h"

namespace title {
namespace {

// ---------------------------------------------------------------- sound

Sounds Wiggle() {
  Sounds s;
  for (int round = 0; round < 5; ++round)
    for (int hz : {1000, 2200, 2500, 500}) s.ToneFor(hz, 10).Silence().Wait(10);
  return s;
}

TEST_F(TitleTest, BannerWaitsBeforeEachOfSixScrolls) {
  RunStagesBefore(1);
  show.DrawBanner();
  EXPECT_EQ(Events(), std::vector<Event>(6, {-1, 300}));
}

TEST_F(TitleTest, GridPlaysRowTimesColumnTimes200) {
  RunStagesBefore(2);
  show.DrawAlphabetGrid();
  Sounds expected;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 11; ++c) expected.ToneFor(r * c * 200, 29).Silence();
  EXPECT_EQ(Events(), expected.events);
  EXPECT_EQ(Events().size(), 33u * 3);
}

// Flight steps by hand from the start cells and landing columns.
struct Flight {
  int k, start_col, start_row, landing_col, steps;
};
constexpr Flight kFlights[] = {
    {1, 27, 11, 3, 12},  {2, 48, 11, 10, 19}, {3, 40, 12, 16, 12}, {4, 36, 11, 22, 13},
    {5, 25, 12, 27, 11}, {6, 21, 11, 37, 12}, {7, 31, 12, 41, 11}, {8, 46, 12, 56, 11},
    {9, 34, 12, 62, 14}, {10, 43, 12, 69, 13}, {11, 22, 12, 76, 27},
};

TEST_F(TitleTest, EachLetterWigglesThenRisesInPitchAsItFlies) {
  RunStagesBefore(3);
  for (const Flight& f : kFlights) {
    machine.speaker.events.clear();
    show.FlyLetter(f.k);
    Sounds expected = Wiggle();
    // Pitch 1, 4, 7, ...; the first two tones (3 and 12 Hz) leave the
    // speaker silent as the wiggle left it.
    for (int step = 0; step < f.steps; ++step) expected.ToneFor(3 * (1 + 3 * step), 20);
    expected.Silence();
    EXPECT_EQ(Events(), expected.events) << "letter " << f.k;
  }
}

TEST_F(TitleTest, BigLettersPlaySixTonesEachAndSilenceOnlyAtTheEnd) {
  RunStagesBefore(4);
  show.GrowBigLetters();
  Sounds expected;
  for (int k = 0; k < 11 * 3; ++k) expected.ToneFor(200, 15).ToneFor(800, 15);
  expected.Silence();
  EXPECT_EQ(Events(), expected.events);
}

TEST_F(TitleTest, TitleRisesWithTenWaitsOf80) {
  RunStagesBefore(5);
  show.ScrollTitleUp();
  EXPECT_EQ(Events(), std::vector<Event>(10, {-1, 80}));
}

TEST_F(TitleTest, FallingTonesFrom836HzFor18To76HzFor38) {
  RunStagesBefore(6);
  show.PlayFallingTones();
  Sounds expected;
  for (int w = 22; w >= 2; --w) expected.ToneFor(38 * w, 40 - w);
  expected.Silence();
  EXPECT_EQ(Events(), expected.events);
  EXPECT_EQ(Events().front(), (Event{836, 0}));
  EXPECT_EQ(Events()[Events().size() - 3], (Event{76, 0}));
}

TEST_F(TitleTest, CreditsTakeFortyStepsOf90) {
  RunStagesBefore(7);
  show.DrawCredits();
  EXPECT_EQ(Events(), std::vector<Event>(40, {-1, 90}));
}

// --------------------------------------------------------------- screen

TEST_F(TitleTest, BannerStandsOnRowsThreeToNine) {
  RunStagesBefore(2);
  for (int row = 3; row <= 9; ++row) {
    std::string_view line = BannerArt[static_cast<std::size_t>(row - 3)];
    EXPECT_EQ(Text(1, row, static_cast<int>(line.size())), pc::FromCp866(line)) << row;
  }
  EXPECT_EQ(Text(57, 6, 1), "▀");
  EXPECT_EQ(Attr(1, 1), 0x1A);
  EXPECT_EQ(Attr(72, 9), 0x1A);  // right of the banner: the cleared screen
  EXPECT_EQ(Attr(7, 3), 0x1A);   // the last line written is not scrolled
  // Right of the short line the scroll's fill shows, from row 3 three scrolls before.
  EXPECT_EQ(Attr(57, 6), 0x1A);
  EXPECT_EQ(Attr(58, 6), 0x1F);
  EXPECT_EQ(Attr(71, 6), 0x1F);
  EXPECT_EQ(screen.CursorRow(), 3);
}

TEST_F(TitleTest, GridPutsTheFirstEAtColumn36) {
  RunStagesBefore(3);
  EXPECT_EQ(Text(21, 11, 1), "А");
  EXPECT_EQ(Text(36, 11, 1), "Е");
  EXPECT_EQ(Text(39, 11, 1), "Е");
  EXPECT_EQ(Text(38, 13, 1), "Ь");  // the 28th letter
  EXPECT_EQ(Text(53, 13, 1), "Я");
  EXPECT_EQ(Attr(36, 11), 0x1C);
  EXPECT_EQ(StartCell(4), (Cell{36, 11}));
}

TEST_F(TitleTest, LettersLandWithinOneColumnOnTheSideTheParityGives) {
  RunStagesBefore(4);
  for (const Flight& f : kFlights) {
    std::size_t i = static_cast<std::size_t>(f.k - 1);
    EXPECT_EQ(StartCell(f.k), (Cell{f.start_col, f.start_row}));
    EXPECT_EQ(show.LetterY[i], 23);
    EXPECT_EQ(show.LetterX[i], f.landing_col) << f.k;
    EXPECT_EQ(std::abs(f.landing_col - TargetCol[i]), std::abs(f.start_col - TargetCol[i]) % 2);
    EXPECT_EQ(Glyph(screen.CharAt(f.landing_col, 23)), Glyph(static_cast<uint8_t>(TitleText[i])));
    EXPECT_EQ(Attr(f.landing_col, 23), 0x1C);
  }
  // Nothing else is left on the way: rows 14 to 22 are blank again.
  for (int row = 14; row <= 22; ++row) EXPECT_EQ(Text(1, row, 80), std::string(80, ' ')) << row;
  // And the grid is whole.
  EXPECT_EQ(Text(21, 11, 31), "А  Б  В  Г  Д  Е  Е  Ж  З  И  Й");
}

TEST_F(TitleTest, CellsBehindAFlyingLetterComeBackInTheCurrentColour) {
  RunStagesBefore(3);
  show.FlyLetter(1);  // В: (27,11) down to the left, over Л at (25,12)
  EXPECT_EQ(Text(25, 12, 1), "Л");
  EXPECT_EQ(Attr(25, 12), 0x1C);
  EXPECT_EQ(Text(21, 14, 1), " ");
  EXPECT_EQ(Attr(21, 14), 0x1C);  // was 1Ah, the cleared screen's
  EXPECT_EQ(Attr(22, 14), 0x1A);  // beside the path: untouched
  EXPECT_EQ(Text(3, 23, 1), "В");
}

TEST_F(TitleTest, ALetterOverItsLandingColumnZigzagsTwoColumnsLeftAndBack) {
  RunStagesBefore(3);
  show.FlyLetter(4);  // Е: (36,11) reaches column 22 on row 18, five rows early
  // The path leaves the current colour (1Ch) on the cleared screen's 1Ah.
  for (int row = 12; row <= 18; ++row) EXPECT_EQ(Attr(36 - 2 * (row - 11), row), 0x1C) << row;
  for (int row : {19, 21}) {
    EXPECT_EQ(Attr(20, row), 0x1C) << row;
    EXPECT_EQ(Attr(24, row), 0x1A) << row;
  }
  for (int row : {20, 22}) EXPECT_EQ(Attr(22, row), 0x1C) << row;
  EXPECT_EQ(Text(22, 23, 1), "Е");
}

TEST_F(TitleTest, WiggleShowsFourPosesFromTheColumnLeftOfTheLetter) {
  RunStagesBefore(3);
  std::vector<std::string> seen;  // columns 35-37 of row 11 at each wait
  OnPresent([&] { seen.push_back(Text(35, 11, 3)); });
  show.FlyLetter(4);  // Е at (36,11)
  ASSERT_GE(seen.size(), 40u);
  const char* poses[] = {"Е  ", " Е ", "  Е", " Е "};
  // Each pose stands through its tone and the wait after the silence.
  for (std::size_t n = 0; n < 40; ++n) EXPECT_EQ(seen[n], poses[n / 2 % 4]) << "wait " << n;
}

TEST_F(TitleTest, WiggleLeavesTheLetterInItsCellWithBlanksBeside) {
  RunStagesBefore(3);
  show.FlyLetter(4);  // Е from (36,11), the first of the two
  EXPECT_EQ(Text(35, 11, 5), " Е  Е");
}

TEST_F(TitleTest, BigLettersStandOnRows21To24ThenRiseTo11) {
  RunStagesBefore(5);
  for (int k = 1; k <= kTitleLetters; ++k)
    for (int r = 0; r < kGlyphRowCount; ++r) {
      // The blank seventh column is the next slice's first where they are 6 apart.
      std::string_view slice = GlyphRows[static_cast<std::size_t>(r)].substr(
          7 * static_cast<std::size_t>(k - 1), 6);
      EXPECT_EQ(Text(SliceCol[k - 1], 21 + r, 6), pc::FromCp866(slice)) << k << "/" << r;
    }
  std::vector<std::string> before = machine.ScreenText();
  show.ScrollTitleUp();
  std::vector<std::string> after = machine.ScreenText();
  for (int row = 11; row <= 14; ++row) EXPECT_EQ(after[row - 1], before[row + 9]) << row;
  for (int row = 15; row <= 25; ++row) EXPECT_EQ(after[row - 1], std::string(80, ' ')) << row;
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(after[row - 1], before[row - 1]) << row;
  EXPECT_EQ(Attr(1, 16), 0x1F);
  EXPECT_EQ(Attr(80, 25), 0x1F);
  EXPECT_NE(Text(1, 12, 80), std::string(80, ' '));
}

TEST_F(TitleTest, EachSliceGrowsThroughThreePatternsOnRows22To24) {
  RunStagesBefore(4);
  const std::vector<std::string> patterns[] = {
      {"  ..  ", " .... ", "  ..  "}, {" oooo ", "oooooo", " oooo "}, {" ░░░░ ", "░░░░░░", " ░░░░ "}};
  int waits = 0;
  OnPresent([&] {
    // Two waits per pattern, three patterns per slice.
    int k = waits / 6, pattern = waits % 6 / 2;
    ++waits;
    ASSERT_LT(k, kTitleLetters);
    int s = SliceCol[static_cast<std::size_t>(k)];
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(Text(s, 22 + row, 6), patterns[pattern][static_cast<std::size_t>(row)])
          << "slice " << k + 1 << " pattern " << pattern + 1 << " row " << 22 + row;
      EXPECT_EQ(Attr(s, 22 + row), 0x1C);
    }
  });
  show.GrowBigLetters();
  EXPECT_EQ(waits, 6 * kTitleLetters);
}

TEST_F(TitleTest, GrowthPatternsAreCoveredByEachSlice) {
  RunStagesBefore(5);
  for (int row = 21; row <= 24; ++row) {
    std::string text = Text(1, row, 80);
    EXPECT_EQ(text.find('.'), std::string::npos) << row;
    EXPECT_EQ(text.find('o'), std::string::npos) << row;
    EXPECT_EQ(text.find("░"), std::string::npos) << row;
  }
}

TEST_F(TitleTest, CreditsStandOnRows18To23InTheirColours) {
  RunStagesBefore(8);
  for (int j = 1; j <= kCreditLines; ++j) {
    std::string_view line = Credits[static_cast<std::size_t>(j - 1)];
    EXPECT_EQ(Text(1, 17 + j, 79), pc::FromCp866(line)) << j;
    EXPECT_EQ(Attr(80, 17 + j), 0x1F);  // not written: the fill of the rising title
  }
  struct Case {
    int col, row, attr;
  } cases[] = {
      {16, 18, 0x1F},  // emblem
      {12, 19, 0x1F}, {16, 23, 0x1F},
      {23, 19, 0x1F},  // rule, left half
      {74, 19, 0x1F},  // rule, right half
      {38, 18, 0x1E},  // Вересковь (right of column 40 is drawn from the right)
      {29, 18, 0x1E},  // А
      {59, 18, 0x1E},  // ОРБИНА
      {1, 18, 0x1E},   // blank on line 1
      {35, 21, 0x19},  // Телефон
      {45, 21, 0x19},  // the number
      {38, 22, 0x19},  // Факс
      {1, 23, 0x19},   {79, 23, 0x19},
      {1, 19, 0x19},   {79, 19, 0x19},  // blanks beside the rule
      {40, 20, 0x19},  {41, 20, 0x19},  // where the two halves meet
  };
  for (const Case& c : cases) EXPECT_EQ(Attr(c.col, c.row), c.attr) << c.col << "," << c.row;
  EXPECT_EQ(screen.CursorCol(), 41);
  EXPECT_EQ(screen.CursorRow(), 23);
}

TEST_F(TitleTest, CreditsAreDrawnFromBothEndsTowardsColumn40) {
  RunStagesBefore(7);
  // Line 6 is blanks (19h once drawn) but for the ▀ at column 16 (1Fh);
  // an undrawn cell keeps the 1Fh of the rising title's fill.
  std::vector<std::vector<int>> attrs;  // row 23 at each step's wait
  OnPresent([&] {
    std::vector<int> row;
    for (int col = 1; col <= 80; ++col) row.push_back(Attr(col, 23));
    attrs.push_back(row);
  });
  show.DrawCredits();
  ASSERT_EQ(attrs.size(), 40u);
  for (int step = 1; step <= 40; ++step)
    for (int col = 1; col <= 80; ++col) {
      bool drawn = col <= step || (col >= 81 - step && col <= 79);
      int want = drawn && col != 16 ? 0x19 : 0x1F;
      ASSERT_EQ(attrs[static_cast<std::size_t>(step - 1)][static_cast<std::size_t>(col - 1)], want)
          << "step " << step << " column " << col;
    }
}

}  // namespace
}  // namespace title
