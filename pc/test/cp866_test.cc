/*
 * These tests convert text between UTF-8, CP866 bytes and Unicode glyphs in both directions. They
 * hold the byte table, the `_cp` literal and the runtime functions to the same mapping, so a
 * change in one shows up against the others.
 */
#include "pc/cp866.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(Cp866, TableRoundTripsEveryByteButBlankAndZero) {
  for (int b = 1; b < 256; ++b) {
    // Byte 0 is left out because FromCp866 shows it as a blank, just as it does 0x20, and one
    // blank cannot lead back to two bytes.
    auto back = UnicodeToCp866(kCp866ToUnicode[b]);
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b) << b;
  }
}

TEST(Cp866, ArrowsAndLettersHaveTheirGlyphs) {
  EXPECT_EQ(kCp866ToUnicode[0x18], U'↑');
  EXPECT_EQ(kCp866ToUnicode[0x19], U'↓');
  EXPECT_EQ(kCp866ToUnicode[0x1A], U'→');
  EXPECT_EQ(kCp866ToUnicode[0x1B], U'←');
  EXPECT_EQ(kCp866ToUnicode[0x80], U'А');
  EXPECT_EQ(kCp866ToUnicode[0xAF], U'п');
  EXPECT_EQ(kCp866ToUnicode[0xE0], U'р');
  EXPECT_EQ(kCp866ToUnicode[0xF0], U'Ё');
  EXPECT_EQ(kCp866ToUnicode[0xF1], U'ё');
  EXPECT_EQ(kCp866ToUnicode[0xF4], U'Ї');
  EXPECT_EQ(kCp866ToUnicode[0xB0], U'░');
  EXPECT_EQ(kCp866ToUnicode[0xCD], U'═');
}

TEST(Cp866, CompileTimeLiteralMatchesRuntimeConversion) {
  constexpr std::string_view s = "ВНИМАНИЕ ░ ↑↓ Ёё"_cp;
  EXPECT_EQ(std::string(s), ToCp866("ВНИМАНИЕ ░ ↑↓ Ёё"));
  EXPECT_EQ(static_cast<unsigned char>(s[0]), 0x82);
  // One byte per character: 8 letters, ░, 2 arrows, 2 letters and 3 blanks make 16, though the
  // UTF-8 source is longer.
  EXPECT_EQ(s.size(), 16u);
}

TEST(Cp866, UnmappableCharactersAreReported) {
  std::size_t bad = 0;
  EXPECT_EQ(ToCp866("a€b", &bad), "a?b");
  // The euro sign stands after one character, so its position is 1; a clean conversion must
  // overwrite that old value with npos.
  EXPECT_EQ(bad, 1u);
  EXPECT_EQ(ToCp866("ok", &bad), "ok");
  EXPECT_EQ(bad, std::string::npos);
}

TEST(Cp866, FromCp866GivesGlyphs) {
  // The length is given because the zero byte would otherwise end the string after two characters.
  EXPECT_EQ(FromCp866(std::string("\x18\x1b\x00", 3)), "↑← ");
  EXPECT_EQ(FromCp866(ToCp866("Привет")), "Привет");
}

}  // namespace
}  // namespace pc
