#include "pc/pcx.h"

#include <gtest/gtest.h>

#include "pc/headless.h"
#include "pc/video.h"

namespace pc {
namespace {

std::vector<Rgb> TextPalette() { return {kTextPalette, kTextPalette + 16}; }

TEST(Pcx, EncodedPictureDecodesToTheSamePixels) {
  // Odd width (padded lines), runs longer than 63 and values >= C0h that
  // need a count byte even alone.
  const int w = 101, h = 3;
  std::vector<uint8_t> idx(w * h);
  for (int i = 0; i < w * h; ++i) idx[i] = static_cast<uint8_t>(i < 80 ? 4 : (i % 7 ? 0xC5 % 16 : i % 16));
  std::vector<Rgb> palette = TextPalette();
  palette.resize(256, Rgb{0xC1, 0xC2, 0xC3});
  idx[5] = 0xC8;
  std::string error;
  auto pic = DecodePcx(EncodePcx8(w, h, idx, palette), &error);
  ASSERT_TRUE(pic) << error;
  ASSERT_EQ(pic->width, w);
  ASSERT_EQ(pic->height, h);
  for (int i = 0; i < w * h; ++i) {
    Rgb want = palette[idx[i]];
    EXPECT_EQ(pic->pixels[i].r, want.r) << i;
    EXPECT_EQ(pic->pixels[i].b, want.b) << i;
  }
}

TEST(Pcx, DamagedFilesAreRefusedWithAReason) {
  std::vector<uint8_t> idx(16 * 16, 3);
  std::string good = EncodePcx8(16, 16, idx, TextPalette());
  struct Case {
    const char* name;
    std::string file;
  };
  std::string not_pcx = good;
  not_pcx[0] = 'X';
  std::string cut = good.substr(0, 140);
  std::string huge = good;
  huge[8] = '\xFF';
  huge[9] = '\xFF';
  std::string no_palette = good;
  no_palette[no_palette.size() - 769] = 0;
  std::string planes = good;
  planes[65] = 7;
  for (const Case& c : {Case{"empty", ""}, Case{"signature", not_pcx}, Case{"cut", cut},
                        Case{"huge", huge}, Case{"palette", no_palette}, Case{"planes", planes}}) {
    std::string error;
    EXPECT_FALSE(DecodePcx(c.file, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(Pcx, PictureFillsTheTextScreenWithHalfBlocks) {
  Headless h;
  // Top half red, bottom half yellow: the screen shows red over a yellow
  // that, being bright, goes to the foreground of a lower half block.
  Picture pic;
  pic.width = 2;
  pic.height = 2;
  pic.pixels = {kTextPalette[4], kTextPalette[4], kTextPalette[14], kTextPalette[14]};
  DrawPicture(pic);
  Video& v = Video::Get();
  EXPECT_EQ(v.Char(0, 0), 0xDF);  // upper rows: red over red
  EXPECT_EQ(v.Attr(0, 0), 0x44);
  EXPECT_EQ(v.Char(24, 79), 0xDF);
  EXPECT_EQ(v.Attr(24, 79) & 0x0F, 14);
  EXPECT_EQ(v.Attr(24, 79) >> 4, 7);  // the nearest background to yellow
}

}  // namespace
}  // namespace pc
