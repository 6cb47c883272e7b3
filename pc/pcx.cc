/*
 * Turns PCX bytes into RGB pixels, writes 8-bit PCX files, and paints pixels onto the text screen.
 * DecodePcx checks the header first, then expands the run-length data of the whole picture into
 * one buffer, and last maps that buffer to colours. EncodePcx8 produces the form that the
 * decoder's one-plane, 8-bit branch reads. DrawPicture scales a Picture by averaging, then matches
 * two samples per cell against kTextPalette with Nearest.
 */
#include "pc/pcx.h"

#include <algorithm>
#include <cstring>

#include "pc/video.h"

namespace pc {

// The order matters: an index here goes straight into an attribute nibble, and entries 0 to 7 must
// stay the background colours, since a limit of 8 makes Nearest search only those.
const Rgb kTextPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

// PCX header fields (128 bytes, little-endian).
constexpr std::size_t kHeaderSize = 128;
constexpr int kMaxSide = 4096;

// The casts keep bytes of 0x80 and above from turning negative; 0x3F 0x01 gives 319. The caller
// must ensure that off + 1 lies inside s.
int U16(std::string_view s, std::size_t off) {
  return static_cast<unsigned char>(s[off]) | static_cast<unsigned char>(s[off + 1]) << 8;
}

void Put16(std::string* s, std::size_t off, unsigned v) {
  (*s)[off] = static_cast<char>(v & 0xFF);
  (*s)[off + 1] = static_cast<char>(v >> 8);
}

int Distance(const Rgb& a, const Rgb& b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

int Nearest(const Rgb& c, int limit) {
  int best = 0;
  for (int i = 1; i < limit; ++i)
    if (Distance(c, kTextPalette[i]) < Distance(c, kTextPalette[best])) best = i;
  return best;
}

}  // namespace

std::optional<Picture> DecodePcx(std::string_view file, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Picture> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (file.size() < kHeaderSize) return fail("file shorter than a PCX header");
  if (static_cast<unsigned char>(file[0]) != 0x0A) return fail("not a PCX file");
  if (file[2] != 1) return fail("not run-length encoded");
  int bits = static_cast<unsigned char>(file[3]);
  int xmin = U16(file, 4), ymin = U16(file, 6), xmax = U16(file, 8), ymax = U16(file, 10);
  int planes = static_cast<unsigned char>(file[65]);
  int bytes_per_line = U16(file, 66);
  if (xmax < xmin || ymax < ymin) return fail("bad picture size");
  int width = xmax - xmin + 1, height = ymax - ymin + 1;
  if (width > kMaxSide || height > kMaxSide) return fail("picture too large");
  bool indexed8 = bits == 8 && planes == 1;
  bool truecolour = bits == 8 && planes == 3;
  bool planar = bits == 1 && planes >= 1 && planes <= 4;
  if (!indexed8 && !truecolour && !planar) return fail("unsupported colour depth");
  // Compares bits with bits, so 320 one-bit pixels need at least 40 bytes. The pixel loop below
  // indexes up to width without further checks and relies on this.
  if (bytes_per_line * 8 < width * (bits == 8 ? 8 : 1)) return fail("bad line length");

  // Decode the run-length data of all scan lines.
  std::size_t need = static_cast<std::size_t>(bytes_per_line) * planes * height;
  std::vector<uint8_t> raw;
  raw.reserve(need);
  std::size_t pos = kHeaderSize;
  while (raw.size() < need) {
    if (pos >= file.size()) return fail("picture data ends early");
    uint8_t b = static_cast<uint8_t>(file[pos++]);
    std::size_t count = 1;
    // Two set top bits mark a run whose length is the low six bits: 0xC5 0x07 gives five bytes of
    // 7. A length of 0 adds nothing yet still uses up two bytes.
    if ((b & 0xC0) == 0xC0) {
      count = b & 0x3F;
      if (pos >= file.size()) return fail("picture data ends early");
      b = static_cast<uint8_t>(file[pos++]);
    }
    // Runs may cross scan lines and planes, but the last is cut so that raw ends at exactly need
    // bytes.
    count = std::min(count, need - raw.size());
    raw.insert(raw.end(), count, b);
  }

  std::vector<Rgb> palette(256, Rgb{0, 0, 0});
  if (indexed8) {
    // The palette is found from the file's end, not from pos: one marker byte and 256 * 3 colour
    // bytes make 769.
    if (file.size() < 769 || static_cast<unsigned char>(file[file.size() - 769]) != 0x0C)
      return fail("256-colour palette missing");
    for (int i = 0; i < 256; ++i) {
      std::size_t o = file.size() - 768 + i * 3;
      palette[i] = {static_cast<uint8_t>(file[o]), static_cast<uint8_t>(file[o + 1]),
                    static_cast<uint8_t>(file[o + 2])};
    }
  } else if (planar) {
    for (int i = 0; i < 16; ++i)
      palette[i] = {static_cast<uint8_t>(file[16 + i * 3]), static_cast<uint8_t>(file[17 + i * 3]),
                    static_cast<uint8_t>(file[18 + i * 3])};
  }

  Picture pic;
  pic.width = width;
  pic.height = height;
  pic.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = raw.data() + static_cast<std::size_t>(y) * bytes_per_line * planes;
    for (int x = 0; x < width; ++x) {
      Rgb& out = pic.pixels[static_cast<std::size_t>(y) * width + x];
      if (indexed8) {
        out = palette[line[x]];
      } else if (truecolour) {
        out = {line[x], line[bytes_per_line + x], line[2 * bytes_per_line + x]};
      } else {
        int index = 0;
        // Plane p supplies bit p of the index. For x = 10 the pixel sits in byte 1 under mask
        // 0x20; four planes give at most 15, inside the 16 entries loaded.
        for (int p = 0; p < planes; ++p)
          if (line[p * bytes_per_line + x / 8] & (0x80 >> (x % 8))) index |= 1 << p;
        out = palette[index];
      }
    }
  }
  return pic;
}

std::string EncodePcx8(int width, int height, const std::vector<uint8_t>& indices,
                       const std::vector<Rgb>& palette) {
  std::string out(kHeaderSize, '\0');
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  Put16(&out, 8, static_cast<unsigned>(width - 1));
  Put16(&out, 10, static_cast<unsigned>(height - 1));
  Put16(&out, 12, 72);
  Put16(&out, 14, 72);
  out[65] = 1;
  int bytes_per_line = width + (width & 1);
  Put16(&out, 66, static_cast<unsigned>(bytes_per_line));
  Put16(&out, 68, 1);
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < bytes_per_line) {
      uint8_t v = x < width ? indices[static_cast<std::size_t>(y) * width + x] : 0;
      int run = 1;
      while (x + run < bytes_per_line && run < 63) {
        uint8_t w = x + run < width ? indices[static_cast<std::size_t>(y) * width + x + run] : 0;
        if (w != v) break;
        ++run;
      }
      // A single byte with both top bits set would read back as a run marker, so it gets a count
      // of 1: 0xC5 becomes 0xC1 0xC5.
      if (run > 1 || (v & 0xC0) == 0xC0) out.push_back(static_cast<char>(0xC0 | run));
      out.push_back(static_cast<char>(v));
      x += run;
    }
  }
  out.push_back(0x0C);
  // Short palettes are filled up with black so that the marker stays 769 bytes from the end, where
  // the decoder looks.
  for (int i = 0; i < 256; ++i) {
    Rgb c = i < static_cast<int>(palette.size()) ? palette[i] : Rgb{0, 0, 0};
    out.push_back(static_cast<char>(c.r));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.b));
  }
  return out;
}

void DrawPicture(const Picture& picture) {
  Video& video = Video::Get();
  constexpr int kW = kScreenCols, kH = kScreenRows * 2;
  auto sample = [&](int px, int py) {
    // Average over the source area of this screen pixel.
    int x0 = px * picture.width / kW, x1 = std::max(x0 + 1, (px + 1) * picture.width / kW);
    int y0 = py * picture.height / kH, y1 = std::max(y0 + 1, (py + 1) * picture.height / kH);
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1 && y < picture.height; ++y)
      for (int x = x0; x < x1 && x < picture.width; ++x) {
        const Rgb& c = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
        r += c.r;
        g += c.g;
        b += c.b;
        ++n;
      }
    if (n == 0) return Rgb{0, 0, 0};
    return Rgb{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n)};
  };
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenCols; ++col) {
      Rgb top = sample(col, row * 2), bottom = sample(col, row * 2 + 1);
      int t = Nearest(top, 16), b = Nearest(bottom, 16);
      uint8_t ch = 0xDF;  // upper half block: foreground on top
      // The background takes colours 0 to 7 only, so a bright bottom moves to the foreground: top
      // 1 and bottom 14 give character 0xDC with attribute 0x1E.
      if (b > 7 && t <= 7) {
        std::swap(t, b);
        ch = 0xDC;  // lower half block: foreground below
      } else if (b > 7) {
        // Both halves are bright; the top keeps its colour and the bottom settles for the nearest
        // dark one.
        b = Nearest(bottom, 8);
      }
      video.SetChar(row, col, ch);
      video.SetAttr(row, col, static_cast<uint8_t>(b << 4 | t));
    }
  }
}

}  // namespace pc
