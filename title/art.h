// The pictures of the title, as code page 866 text.
#pragma once

#include <array>
#include <string_view>

namespace title {

constexpr int kGlyphRowCount = 4;
constexpr int kSliceWidth = 7;  // 6 columns of drawing, then a blank
constexpr int kGlyphRowLength = 11 * kSliceWidth;

// The title in big letters. Row 1 holds only the stress marks above the
// letters, rows 2-4 the bodies; slice k (from 1) is characters
// 7(k - 1) + 1 to 7k of each row and is drawn at SliceCol[k].
extern const std::array<std::string_view, kGlyphRowCount> GlyphRows;

// ОБУЧАЮЩАЯ over ПРОГРАММА, top line first as it finally stands on rows
// 3 to 9; the banner stage writes them bottom line first, scrolling the
// banner down after each. Line 4 is the tail of Щ alone (57 characters),
// the others are 71 characters; the first six of each are blanks.
constexpr int kBannerLines = 7;
extern const std::array<std::string_view, kBannerLines> BannerArt;

// The credits: six lines of 79 characters shown on rows 18 to 23, the
// emblem in columns 12-20.
constexpr int kCreditLines = 6;
constexpr int kCreditLength = 79;
extern const std::array<std::string_view, kCreditLines> Credits;

}  // namespace title
