#include "pc/video.h"

#include <gtest/gtest.h>

#include "pc/headless.h"

namespace pc {
namespace {

TEST(Video, StartAddressThroughControllerPorts) {
  Headless h;
  Video& v = Video::Get();
  v.OutPort(0x3D4, 12);
  v.OutPort(0x3D5, 0x07);
  v.OutPort(0x3D4, 13);
  v.OutPort(0x3D5, 0xD0);
  EXPECT_EQ(v.StartAddress(), 2000);
  // Page 1 begins at byte 4000: its first cell is now the top left cell.
  v.Memory()[4000] = 'X';
  v.Memory()[4001] = 0x1E;
  EXPECT_EQ(v.VisibleChar(0, 0), 'X');
  EXPECT_EQ(v.VisibleAttr(0, 0), 0x1E);
  // Between pages: start (0 * 25 + 1) * 80 shows rows 2..25 of page 0 over
  // row 1 of page 1.
  v.SetStartAddress(80);
  EXPECT_EQ(v.VisibleChar(24, 0), 'X');
  // Beyond the last page the display reads blanks.
  v.SetStartAddress(6 * 2000 + 80);
  EXPECT_EQ(v.VisibleChar(24, 79), ' ');
  EXPECT_EQ(v.VisibleAttr(24, 79), 0x07);
}

TEST(Video, SharedMappingIsNamedInTheEnvironment) {
  Video& v = Video::Get();
  ASSERT_GE(v.Fd(), 0);
  const char* env = std::getenv(kVideoFdEnv);
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(std::stoi(env), v.Fd());
}

}  // namespace
}  // namespace pc
