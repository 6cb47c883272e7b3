// The visible screen as one self-contained run of bytes for a terminal's
// normal screen: what a program that leaves its last picture behind writes
// after it has given the terminal back.
#pragma once

#include <string>

#include "pc/term_colour.h"
#include "pc/video.h"

namespace pc {

// Clears the screen, draws the 80 x 25 cells from the top left (glyphs,
// colours, blink) and puts the cursor where the video state has it. The
// colours are left reset at the end.
std::string PictureBytes(Video& video, ColourMode mode);

}  // namespace pc
