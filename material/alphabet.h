// The character sets the tutor's editing and checking rely on, in code
// page 866: what each template class lets a key put on the screen, the
// letters of the marking check, and the upper-casing of the letters check.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace material {

using CharSet = std::bitset<256>;

// The characters that a key accepted at a letters-task position with
// template character `t` can leave in the cell. Empty for the two
// characters that make a position not editable (blank, the case mark).
CharSet TypeableChars(uint8_t t);

// The 118 characters that count as letters in the marking check.
bool IsMarkLetter(uint8_t c);

// The upper-casing of the letters check: a-z and а-я to capitals; ё stays ё,
// Ё stays Ё, everything else is unchanged.
uint8_t Upp(uint8_t c);
std::string Upp(std::string_view s);

}  // namespace material
