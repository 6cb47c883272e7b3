// The fixed tables of the title: the alphabet grid, the title letters and
// where they land, the big-letter slices and the sparkle star.
#pragma once

#include <array>
#include <string_view>

namespace title {

// 33 letters in a 3 x 11 grid, Е twice and Ь in the 28th place (code page 866).
extern const std::string_view Alphabet;
// The title without its space (code page 866), one flying letter each.
extern const std::string_view TitleText;

constexpr int kTitleLetters = 11;
constexpr int kGridRows = 3;
constexpr int kGridCols = 11;

// Landing columns on row 23, one per title letter.
constexpr std::array<int, kTitleLetters> TargetCol = {4, 9, 15, 22, 28, 36, 42, 55, 63, 69, 76};
// First column of each big-letter slice.
constexpr std::array<int, kTitleLetters> SliceCol = {2, 8, 14, 20, 26, 33, 39, 53, 59, 65, 73};

constexpr int kStarCells = 30;
// The sparkle star as (column, row) offsets from its anchor, in drawing order.
constexpr std::array<int, kStarCells> StarDX = {
    0, 1, 2, 2, 1, 0, -1, -1, -1, 0, 1, 2, 3, 1, 0,
    -2, 0, 1, 4, 5, 6, 1, 0, -3, -4, -5, 0, 1, 7, -6};
constexpr std::array<int, kStarCells> StarDY = {
    0, 0, 0, 1, 1, 1, 1, 0, -1, -1, -1, -1, 0, 2, 2,
    0, -2, -2, 0, 0, 0, 3, 3, 0, 0, 0, -3, -3, 0, 0};

struct Cell {
  int col, row;  // from 1
  bool operator==(const Cell&) const = default;
};

// The grid cell of Alphabet character n (from 1).
constexpr Cell GridCell(int n) {
  int r = (n - 1) / kGridCols + 1, c = (n - 1) % kGridCols + 1;
  return {20 + r + 3 * (c - 1), 10 + r};
}

// Where title letter k (from 1) starts: the grid cell of the letter's first
// occurrence in Alphabet.
Cell StartCell(int k);

}  // namespace title
