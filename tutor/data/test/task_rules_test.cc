// The task rules as kv edits and checks by them and kvmat proves the
// material solvable by them: one table of template classes, one of letters.
#include "pc/test/case_print.h"
#include "tutor/data/task_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/keys.h"

namespace data {
namespace {

using namespace pc::key;

// One character of UTF-8 text as its code page 866 byte ("Ї" is F4h).
char Cp(const char* utf8) { return pc::ToCp866(utf8).at(0); }
int Code(const char* utf8) { return static_cast<unsigned char>(Cp(utf8)); }

struct TemplateCase {
  const char* name;
  const char* tmpl;  // UTF-8, one character
  std::vector<int> accepted, refused;
  std::size_t typeable;  // how many characters a key can leave in the cell
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name << " \"" << c.tmpl << "\""; }

class TemplateClass : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateClass, KeysAndTheCharactersTheyLeave) {
  const TemplateCase& c = GetParam();
  const char t = Cp(c.tmpl);
  for (int k : c.accepted) EXPECT_TRUE(TemplateAccepts(t, k)) << "key " << k;
  for (int k : c.refused) EXPECT_FALSE(TemplateAccepts(t, k)) << "key " << k;
  const std::bitset<256> chars = TypeableChars(t);
  EXPECT_EQ(chars.count(), c.typeable);
  // kvmat's set holds the character of every key kv lets through, named
  // keys included, and nothing else.
  for (int k = 0; k < 4096; ++k) {
    if (TemplateAccepts(t, k)) {
      EXPECT_TRUE(chars.test(static_cast<std::size_t>(k & 0xFF))) << "key " << k;
    }
  }
  for (std::size_t ch = 0; ch < 256; ++ch) {
    if (chars.test(ch)) {
      EXPECT_TRUE(TemplateAccepts(t, static_cast<int>(ch))) << "character " << ch;
    }
  }
}

const TemplateCase kTemplateCases[] = {
    {"Blank", " ", {}, {'a', ' ', kDel, kEnter}, 0},
    {"CaseMark", "Ї", {}, {'a', ' ', kDel, 0xF4}, 0},
    {"Latin", "L", {'a', 'Z', ' '}, {Code("ж"), '1', Alt('A'), 256 + 'a'}, 53},
    {"LatinSmallLetter", "l", {'q'}, {Code("Ж")}, 53},
    {"Cyrillic", "R", {Code("Ж"), Code("ж"), Code("я"), 240, 241, ' '}, {'a', '1', 256 + 0x80, 242}, 67},
    {"CyrillicSmallLetter", "r", {Code("Ё")}, {'z'}, 67},
    {"Letter", "A", {'a', Code("ю"), ' '}, {'1', '.', 256 + 'a'}, 119},
    {"Punctuation", "!", {'.', ',', '!', '?', '"', '-', '_', ':', ';', '(', ')'}, {'a', ' ', '\''}, 11},
    {"Digit", "N", {'0', '9', Alt('1')}, {'a', ' '}, 10},
    {"Hex", "H", {'0', 'F', 'f', 'A'}, {'g', 'G'}, 22},
    {"Binary", "B", {'0', '1'}, {'2'}, 2},
    // 33 bytes with ">" and "}" twice.
    {"Sign", "S", {'e', 'E', '#', '}', 0xF9, 0xF1, 0xFD, '>'}, {'a', '!', 0xF0}, 31},
    {"Any", "X", {'a', kEnter, kDel, ' '}, {}, 256},
    {"ExactLetter", "Ж", {Code("Ж")}, {Code("ж"), 'a'}, 1},
    {"ExactDigit", "5", {'5', 256 + '5'}, {'6'}, 1},
};

INSTANTIATE_TEST_SUITE_P(Classes, TemplateClass, ::testing::ValuesIn(kTemplateCases),
                         pc::test::CaseName());

struct LetterCase {
  const char* name;
  const char* c;      // UTF-8, one character
  bool mark_letter;   // counts in the marking check
  const char* upper;  // its upper case
};

void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.name << " \"" << c.c << "\""; }

class Letter : public ::testing::TestWithParam<LetterCase> {};

TEST_P(Letter, MarkingAndUpperCase) {
  const LetterCase& c = GetParam();
  EXPECT_EQ(IsMarkLetter(Cp(c.c)), c.mark_letter);
  EXPECT_EQ(pc::FromCp866(std::string(1, UpperCase(Cp(c.c)))), c.upper);
}

const LetterCase kLetterCases[] = {
    {"LatinSmall", "a", true, "A"},
    {"LatinLastSmall", "z", true, "Z"},
    {"LatinCapital", "Q", true, "Q"},
    {"CyrillicFirstSmall", "а", true, "А"},
    {"CyrillicSmallBeforeTheGap", "п", true, "П"},
    {"CyrillicSmallAfterTheGap", "р", true, "Р"},
    {"CyrillicLastSmall", "я", true, "Я"},
    {"CyrillicHardSign", "ъ", true, "Ъ"},
    {"CyrillicCapital", "Ж", true, "Ж"},
    {"SmallYoStaysSmall", "ё", true, "ё"},
    {"CapitalYoIsNoLetter", "Ё", false, "Ё"},
    {"UkrainianIsNoLetter", "є", false, "є"},
    {"Digit", "7", false, "7"},
    {"Blank", " ", false, " "},
    {"Comma", ",", false, ","},
    {"BoxDrawing", "║", false, "║"},
};

INSTANTIATE_TEST_SUITE_P(Letters, Letter, ::testing::ValuesIn(kLetterCases),
                         pc::test::CaseName());

// The marking check's letters are exactly these byte ranges, 117 bytes; no
// other byte is upper-cased, and every capital is a letter.
TEST(LetterBytes, EveryByte) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool letter = (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) ||
                        (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF) || b == 0xF1;
    EXPECT_EQ(IsMarkLetter(c), letter) << "byte " << b;
    if (letter) {
      EXPECT_TRUE(IsMarkLetter(UpperCase(c))) << "byte " << b;
    } else {
      EXPECT_EQ(UpperCase(c), c) << "byte " << b;
    }
  }
}

}  // namespace
}  // namespace data
