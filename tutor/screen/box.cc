/*
 * Builds the rows of a framed box as code page 866 bytes and adds them to a window definition as
 * fixed texts. AddBox picks the kind of each row and has BoxLine compose it, so nothing is drawn
 * here.
 */
#include "tutor/screen/box.h"

#include <algorithm>

namespace screen {

namespace {

// Code page 866 box characters, in the order of BoxRow: left, fill, right.
struct RowChars {
  char left, fill, right;
};
constexpr RowChars kDoubleRows[] = {
    {'\xC9', '\xCD', '\xBB'},  // ╔ ═ ╗
    {'\xBA', ' ', '\xBA'},     // ║   ║
    {'\xCC', '\xCD', '\xB9'},  // ╠ ═ ╣
    {'\xC8', '\xCD', '\xBC'},  // ╚ ═ ╝
};
constexpr RowChars kSingleRows[] = {
    {'\xDA', '\xC4', '\xBF'},  // ┌ ─ ┐
    {'\xB3', ' ', '\xB3'},     // │   │
    {'\xC3', '\xC4', '\xB4'},  // ├ ─ ┤
    {'\xC0', '\xC4', '\xD9'},  // └ ─ ┘
};

}  // namespace

std::string BoxLine(BoxRow row, int width, Line line, char inside) {
  // The enum value is the index, so both tables must keep the order of BoxRow.
  const RowChars& c = (line == Line::kDouble ? kDoubleRows : kSingleRows)[static_cast<int>(row)];
  std::string out(1, c.left);
  // A width below 2 still yields both side characters.
  out.append(static_cast<std::size_t>(std::max(width - 2, 0)), row == BoxRow::kSide ? inside : c.fill);
  out += c.right;
  return out;
}

void AddBox(WindowDef& w, const Box& b) {
  const int last = b.row + b.rows - 1;
  for (int r = b.row; r <= last; ++r) {
    BoxRow kind = BoxRow::kSide;
    // The top is tested first, so a box of one row gets a top line unless open_top is set.
    if (r == b.row && !b.open_top) kind = BoxRow::kTop;
    else if (r == last) kind = BoxRow::kBottom;
    else if (std::find(b.separators.begin(), b.separators.end(), r) != b.separators.end())
      kind = BoxRow::kSeparator;
    std::string text = BoxLine(kind, b.cols, b.line, b.inside);
    // The gap is given in window columns: with col 5 and gap_col 10, blanks start at offset 5. The
    // line keeps its length.
    if (kind == BoxRow::kTop && b.gap_width > 0)
      text.replace(static_cast<std::size_t>(b.gap_col - b.col), static_cast<std::size_t>(b.gap_width),
                   static_cast<std::size_t>(b.gap_width), ' ');
    w.Text(r, b.col, b.colour, text);
  }
}

}  // namespace screen
