// Draws the title picture L.PCX that kv shows at start-up: an open book
// under a rising sun on a blue sky, in the colours of the text palette.
#include <cmath>
#include <fstream>
#include <iostream>
#include <vector>

#include "pc/pcx.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_title_pcx OUT.PCX\n";
    return 2;
  }
  constexpr int kW = 320, kH = 200;
  std::vector<pc::Rgb> palette(pc::kTextPalette, pc::kTextPalette + 16);
  std::vector<uint8_t> px(kW * kH, 1);
  auto set = [&](int x, int y, uint8_t c) {
    if (x >= 0 && x < kW && y >= 0 && y < kH) px[y * kW + x] = c;
  };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t sky = y < 40 ? 1 : (y < 90 ? 9 : 3);
      if (y >= 150) sky = 2;  // meadow
      set(x, y, sky);
    }
  // The sun with its rays.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double dx = x - 160, dy = (y - 150) * 1.2;
      double d = std::sqrt(dx * dx + dy * dy);
      if (y < 150 && d < 46) set(x, y, 14);
      else if (y < 150 && d < 52) set(x, y, 12);
      else if (y < 150 && d < 120 && static_cast<int>(std::atan2(dy, dx) * 9) % 2 == 0 && d > 60)
        set(x, y, 11);
    }
  // An open book on the meadow.
  for (int y = 135; y < 190; ++y)
    for (int x = 70; x < 250; ++x) {
      int from_spine = std::abs(x - 160);
      int top = 135 + from_spine / 12;
      if (y < top) continue;
      uint8_t c = 15;
      if (y > 185 - from_spine / 30) c = 6;            // the cover's edge
      else if (from_spine < 2) c = 8;                    // the spine
      else if ((y - top) % 8 == 4 && from_spine > 12 && from_spine < 80) c = 7;  // lines
      set(x, y, c);
    }
  std::ofstream out(argv[1], std::ios::binary);
  out << pc::EncodePcx8(kW, kH, px, palette);
  return out ? 0 : 1;
}
