// PC text colours on a terminal.
//
// The PC order (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8-15 the bright ones) is not the ANSI order
// (1 red, 4 blue, ...). Where the terminal has direct colour the exact VGA
// colours are used, else the terminal's 16 standard colours, else its 8 with
// bold for the bright foregrounds.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

enum class ColourMode { kNone, kEight, kSixteen, kDirect };

// 0xRRGGBB of each PC colour as the VGA shows it (brown is #AA5500).
extern const std::array<uint32_t, 16> kVgaRgb;

// The colour number to give the terminal for PC colour `pc` (0-15):
// an ANSI number (kEight: 0-7, the bright bit dropped), or a direct colour
// value. Direct values below 8 are read as palette indices by the `*-direct`
// entries, so black is sent as #010101.
int TerminalColour(int pc, ColourMode mode);

// The colour mode of a terminal with `colours` colours and, when it has
// the RGB capability, direct colour.
ColourMode ColourModeFor(int colours, bool rgb);

}  // namespace pc
