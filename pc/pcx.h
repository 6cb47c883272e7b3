// PCX pictures for the title picture viewer (pcxshow): decoding and the
// mapping of a picture onto the 80 x 25 text screen with half blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct Rgb {
  uint8_t r, g, b;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row
};

// Decodes a PCX file (ZSoft, run-length encoded): 8 bits in 1 plane with a
// 256-colour palette, 8 bits in 3 planes (true colour), and 1 bit in 1 to 4
// planes with the header's 16-colour palette. Returns nothing, with the
// reason in *error, for anything else or for damaged data.
std::optional<Picture> DecodePcx(std::string_view file, std::string* error);

// Encodes an 8-bit picture with a 256-colour palette (for the title picture
// that the build makes). `indices` holds width * height palette indices.
std::string EncodePcx8(int width, int height, const std::vector<uint8_t>& indices,
                       const std::vector<Rgb>& palette);

// The 16 colours of the text palette, in PC order.
extern const Rgb kTextPalette[16];

// Draws the picture over the whole text screen (page 0 of pc::Video), two
// pixels per cell with the upper half block: the picture is scaled to 80 x 50
// and every pixel takes the nearest text colour (backgrounds 0-7 only).
void DrawPicture(const Picture& picture);

}  // namespace pc
