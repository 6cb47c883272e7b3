/*
 * Maps PC colours to terminal colour numbers, in the mode that ColourModeFor derives from the
 * terminal's abilities.
 */
#include "pc/term_colour.h"

namespace pc {

const std::array<uint32_t, 16> kVgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {
// PC colour (low three bits) -> ANSI colour.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint32_t kDirectBlack = 0x010101;
}  // namespace

int TerminalColour(int pc, ColourMode mode) {
  // Keeps the index inside the 16-entry table.
  pc &= 15;
  switch (mode) {
    case ColourMode::kDirect: {
      uint32_t rgb = kVgaRgb[pc];
      return static_cast<int>(rgb < 8 ? kDirectBlack : rgb);
    }
    // Bright blue, 9, becomes 4 + 8 = 12.
    case ColourMode::kSixteen: return kPcToAnsi[pc & 7] + (pc & 8);
    case ColourMode::kEight:
    case ColourMode::kNone: return kPcToAnsi[pc & 7];
  }
  return 0;
}

ColourMode ColourModeFor(int colours, bool rgb) {
  // An RGB terminal with fewer than 2^24 colours is judged by its count alone.
  if (rgb && colours >= 0x1000000) return ColourMode::kDirect;
  if (colours >= 16) return ColourMode::kSixteen;
  if (colours >= 8) return ColourMode::kEight;
  return ColourMode::kNone;
}

}  // namespace pc
