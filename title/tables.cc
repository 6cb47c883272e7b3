/*
 * Defines the alphabet and the title letters and looks up where a letter starts.
 */
#include "title/tables.h"

#include <cstddef>

#include "pc/cp866.h"

namespace title {

using pc::literals::operator""_cp;

const std::string_view Alphabet = "АБВГДЕЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЬЭЮЯ"_cp;
const std::string_view TitleText = "ВИРЕЛАНТОСК"_cp;

Cell StartCell(int k) {
  std::size_t n = Alphabet.find(TitleText[static_cast<std::size_t>(k - 1)]);
  // find() counts from 0 and GridCell() from 1: the first title letter is at index 2, so cell 3.
  return GridCell(static_cast<int>(n) + 1);
}

}  // namespace title
