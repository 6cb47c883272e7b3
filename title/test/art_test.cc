// The pictures keep the layout the stages draw them by.
#include <gtest/gtest.h>

#include <string>

#include "pc/cp866.h"
#include "title/art.h"
#include "title/tables.h"

namespace title {
namespace {

using pc::literals::operator""_cp;

// Columns from 1.
std::string At(std::string_view line, int col, int n) {
  // Slicing comes before the conversion because code page 866 has one byte per column, while the
  // converted text may need several bytes for a character. A count running past the end is cut
  // short by substr.
  return pc::FromCp866(line.substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(n)));
}

// An empty text passes too, so this alone does not prove that anything is drawn.
bool OnlyOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

const std::string_view kBlocks = " ▐▌▄▀█"_cp;
// Single code page 866 bytes, because the std::string(count, char) constructor used below takes
// one char.
constexpr char kUpperHalf = '\xDF';  // ▀
constexpr char kRule = '\xC4';       // ─

TEST(CreditsTest, TextsStandAtTheirColumns) {
  struct Case {
    int line, col;
    std::string text;
  } cases[] = {
      {1, 29, "А"}, {1, 31, "О"}, {1, 36, "\""}, {1, 38, "Вересковь"}, {1, 49, "\""},
      {1, 51, "ВЕКТА"}, {1, 57, "-"}, {1, 59, "ОРБИНА"}, {1, 66, "\""},
      {4, 35, "Телефон"}, {4, 43, ":"}, {5, 38, "Факс"}, {5, 43, ":"},
  };
  for (const Case& c : cases) {
    // The width is measured after conversion to code page 866: "Вересковь" is 9 columns there but
    // 18 bytes in UTF-8.
    EXPECT_EQ(At(Credits[c.line - 1], c.col, static_cast<int>(pc::ToCp866(c.text).size())), c.text)
        << "line " << c.line << " column " << c.col;
  }
  // Offsets count from 0, so the rule fills columns 23 to 74. The next check takes the rest of the
  // line and so also pins its length: 74 + 5 = 79.
  EXPECT_EQ(Credits[1].substr(22, 52), std::string(52, kRule));
  EXPECT_EQ(Credits[1].substr(74), std::string(5, ' '));
}

TEST(CreditsTest, NumbersAreFourteenCharactersOfDigitsAndMarks) {
  for (int line : {4, 5}) {
    // Columns 45 to 58; the blank checked at offset 58 is column 59, just after the number.
    std::string_view number = Credits[line - 1].substr(44, 14);
    EXPECT_TRUE(OnlyOf(number, "0123456789()- ")) << line;
    EXPECT_NE(number.front(), ' ');
    EXPECT_NE(number.back(), ' ');
    EXPECT_EQ(Credits[line - 1][58], ' ');
  }
}

TEST(CreditsTest, EmblemIsSymmetricalBlocksNarrowingToOneCell) {
  const std::string_view emblem_chars = " ▄█▀"_cp;
  for (int line = 1; line <= kCreditLines; ++line) {
    std::string_view l = Credits[line - 1];
    EXPECT_TRUE(OnlyOf(l.substr(0, 22), emblem_chars)) << line;
    EXPECT_TRUE(OnlyOf(l.substr(0, 11), " ")) << line;
    EXPECT_TRUE(OnlyOf(l.substr(20, 2), " ")) << line;
    // Offset 15 is column 16, the axis of the emblem; d = 4 compares columns 12 and 20, its
    // outermost cells.
    for (int d = 1; d <= 4; ++d) EXPECT_EQ(l[15 - d], l[15 + d]) << line << " " << d;
  }
  EXPECT_EQ(Credits[5], std::string(15, ' ') + kUpperHalf + std::string(63, ' '));
  // The parts stand in the columns given for them, blank around.
  struct Part { int line, first, last; } parts[] = {
      {1, 15, 17}, {2, 12, 15}, {2, 17, 20}, {3, 13, 19}, {4, 14, 15}, {4, 17, 18}, {5, 15, 17}};
  for (const Part& p : parts)
    for (int col = p.first; col <= p.last; ++col)
      EXPECT_NE(Credits[p.line - 1][col - 1], ' ') << p.line << ":" << col;
  for (int line : {2, 4}) EXPECT_EQ(Credits[line - 1][15], ' ');
}

TEST(BannerTest, DrawingLiesInColumnsSevenToSeventyOne) {
  for (std::string_view line : BannerArt) {
    EXPECT_EQ(line.substr(0, 6), "      ");
    EXPECT_TRUE(OnlyOf(line, kBlocks));
  }
  // The tail of Щ alone on its line, in the last column the line has.
  EXPECT_EQ(BannerArt[3], std::string(56, ' ') + kUpperHalf);
  for (int i : {0, 2, 4, 6}) EXPECT_NE(BannerArt[i].find_first_not_of(' '), std::string_view::npos);
}

TEST(GlyphRowsTest, SlicesAreSixColumnsOfDrawingAndABlank) {
  for (std::string_view row : GlyphRows) {
    EXPECT_TRUE(OnlyOf(row, kBlocks));
    // The blank is the seventh character of a slice: offset 6 for k = 1, offset 76 for k = 11.
    for (int k = 1; k <= kTitleLetters; ++k) EXPECT_EQ(row[7 * k - 1], ' ') << k;
  }
  // Every letter has a body; the marks above stand only where a body is.
  for (int k = 1; k <= kTitleLetters; ++k) {
    std::size_t at = 7 * static_cast<std::size_t>(k - 1);
    // Starts at 1 because row 0 holds only the stress marks and may be blank for a letter.
    for (int r = 1; r < kGlyphRowCount; ++r)
      EXPECT_NE(GlyphRows[r].substr(at, 6).find_first_not_of(' '), std::string_view::npos) << k;
  }
}

}  // namespace
}  // namespace title
