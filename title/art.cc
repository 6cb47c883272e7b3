/*
 * Holds the title's pictures as constant rows of code page 866 text and has the compiler check
 * their lengths. Each row is a view with one byte to a screen column, so the stages can find a
 * drawing by position alone, cutting slices with substr() or picking single characters. A row one
 * character short would shift its picture or be read past its end, which is why the build stops on
 * a wrong length.
 */
#include "title/art.h"

#include <cstddef>

#include "pc/cp866.h"

namespace title {

using pc::literals::operator""_cp;

// The extern declarations in the header give these arrays external linkage; a constexpr array
// without one would be visible in this file only.
constexpr std::array<std::string_view, kGlyphRowCount> GlyphRows = {
    "                                     ▄▀                   ▄▀                 "_cp,
    "█▀▀▀▄  █  ▄█  █▀▀▀▄  █▀▀▀▀   █▀▀█  ▄▀▀▀▄  █   █  ▀▀█▀▀  ▄▀▀▀▄  ▄▀▀▀▀  █  ▄▀  "_cp,
    "█▀▀▀▄  █▄▀ █  █▄▄▄▀  █▀▀▀    █  █  █▄▄▄█  █▀▀▀█    █    █   █  █      █▄▀    "_cp,
    "█▄▄▄▀  █▀  █  █      █▄▄▄▄  ▄▀  █  █   █  █   █    █    ▀▄▄▄▀  ▀▄▄▄▄  █ ▀▄   "_cp,
};

constexpr std::array<std::string_view, kBannerLines> BannerArt = {
    "      ▄▀▀▀▀▄ █▀▀▀▀▀ █    █ █    █ ▄▀▀▀▀▄ █  ▄▀▀▄ █  █  █  ▄▀▀▀▀▄ ▄▀▀▀▀█"_cp,
    "      █    █ █▀▀▀▀▄ ▀▄▄▄▄█ ▀▄▄▄▄█ █▄▄▄▄█ █▀▀█  █ █  █  █  █▄▄▄▄█ ▀▄▄▄▄█"_cp,
    "      ▀▄▄▄▄▀ █▄▄▄▄▀  ▄▄▄▄▀      █ █    █ █  ▀▄▄▀ █▄▄█▄▄█▄ █    █ ▄▀   █"_cp,
    "                                                        ▀"_cp,
    "      █▀▀▀▀█ █▀▀▀▀▄ ▄▀▀▀▀▄ █▀▀▀▀▀ █▀▀▀▀▄ ▄▀▀▀▀▄ █▄   ▄█ █▄   ▄█ ▄▀▀▀▀▄ "_cp,
    "      █    █ █▄▄▄▄▀ █    █ █      █▄▄▄▄▀ █▄▄▄▄█ █ ▀▄▀ █ █ ▀▄▀ █ █▄▄▄▄█ "_cp,
    "      █    █ █      ▀▄▄▄▄▀ █      █      █    █ █     █ █     █ █    █ "_cp,
};

constexpr std::array<std::string_view, kCreditLines> Credits = {
    "              ▄█▄           А О    \" Вересковь  \" ВЕКТА - ОРБИНА \"             "_cp,
    "           ▄██▀ ▀██▄  ────────────────────────────────────────────────────     "_cp,
    "            ▀█▄█▄█▀                                                            "_cp,
    "             ▀█ █▀                Телефон : (095)247-18-53                     "_cp,
    "              ▀█▀                    Факс : (095)247-18-60                     "_cp,
    "               ▀                                                               "_cp,
};

namespace {
// The lengths the stages rely on.
constexpr bool AllOfLength(const auto& lines, std::size_t n, std::size_t skip = ~std::size_t{0}) {
  // The default skip is the largest size_t, an index no line reaches, so each line is then
  // measured.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (i != skip && lines[i].size() != n) return false;
  return true;
}
// 77 characters: slice 11 is cut as substr(70, 7).
static_assert(AllOfLength(GlyphRows, kGlyphRowLength));
// Index 3, the short line, is left out of the common check and measured alone.
static_assert(AllOfLength(BannerArt, 71, 3) && BannerArt[3].size() == 57);
// Stage 7 reads characters 1 to 40 from the left and 79 down to 41 from the right.
static_assert(AllOfLength(Credits, kCreditLength));
}  // namespace

}  // namespace title
