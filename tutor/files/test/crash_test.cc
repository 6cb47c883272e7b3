// What a writer cut off leaves in the key files, and how opening, the
// statements and BUILD deal with it: the mark byte after the key header,
// key files cut short, and BUILD's key files put in place whole.
#include <filesystem>
#include "tutor/files/test/fixture.h"

namespace files::test {
namespace {

const char* const kKeys[] = {"DAT\\T.K01", "DAT\\T.K02", "DAT\\T.K03"};

class Crash : public DirTest {
 protected:
  void SetUp() override {
    DirTest::SetUp();
    CREATE(f);
    ASSERT_EQ(ERRORCODE(), 0);
    // Added in descending order with removals, so the keys kept step by
    // step differ from the packed ones BUILD writes.
    for (int i = 300; i >= 1; --i) f.Add(i, i % 7, "s" + std::to_string(i % 13));
    for (int i = 5; i <= 300; i += 9) {
      GET(f, static_cast<uint32_t>(i));
      DELETE(f);
    }
    CLOSE(f);
  }
  static std::vector<std::string> BuildingFiles() {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator("DAT"))
      if (e.path().extension().string().starts_with(".$")) found.push_back(e.path().filename().string());
    return found;
  }
  // SHARE's code, or the halt's code.
  int ShareCode(DataFile& d) {
    try {
      SHARE(d);
      return ERRORCODE();
    } catch (const Halt& h) {
      return 1000 + h.code;
    }
  }
  Small f;
};

// Every write of a BUILD failing in turn: the key files are each the old
// one or the new one, byte for byte, and the file opens and checks sound
// (a key file whose replaced mark was written asks for BUILD with 46).
TEST_F(Crash, BuildCutOffAtEachWriteLeavesWholeKeyFiles) {
  std::vector<std::vector<uint8_t>> old_keys, new_keys;
  for (const char* k : kKeys) old_keys.push_back(ReadBytes(k));
  const std::vector<uint8_t> old_dat = ReadBytes("DAT\\T.DAT");
  BUILD(f);
  ASSERT_EQ(ERRORCODE(), 0);
  CLOSE(f);
  for (const char* k : kKeys) new_keys.push_back(ReadBytes(k));
  auto restore = [&] {
    WriteBytes("DAT\\T.DAT", old_dat);
    for (std::size_t i = 0; i < 3; ++i) WriteBytes(kKeys[i], old_keys[i]);
  };
  for (pc::DosFault fault : {pc::DosFault::kEio, pc::DosFault::kShortWrite}) {
    bool completed = false;
    int cut_off = 0;
    for (uint64_t k = 1; !completed && k < 500; ++k) {
      SCOPED_TRACE("fault at operation " + std::to_string(k));
      restore();
      pc::InjectDosFault(k, fault);
      try {
        BUILD(f);
        completed = true;
      } catch (const Halt&) {
        ++cut_off;
      }
      pc::ClearDosFaults();
      if (f.is_open()) CLOSE(f);
      for (std::size_t i = 0; i < 3; ++i) {
        std::vector<uint8_t> now = ReadBytes(kKeys[i]);
        bool marked_old = now.size() == old_keys[i].size() && now[kKhMark] == kMarkReplaced;
        if (marked_old) now[kKhMark] = 0;
        EXPECT_TRUE(now == old_keys[i] || now == new_keys[i]) << kKeys[i];
      }
      int code = ShareCode(f);
      if (code == 46) {
        BUILD(f);
        EXPECT_EQ(ERRORCODE(), 0);
        EXPECT_EQ(BuildingFiles(), std::vector<std::string>{});
        CLOSE(f);
        code = ShareCode(f);
      }
      EXPECT_EQ(code, 0);
      EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
      if (f.is_open()) CLOSE(f);
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(cut_off, 5);
  }
}

// A BUILD cut off before its rename leaves the file it was building; the
// next BUILD puts it away.
TEST_F(Crash, NextBuildRemovesAStaleBuildingFile) {
  WriteBytes("DAT\\T.$02", std::vector<uint8_t>(700, 0x5A));
  BUILD(f);
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(BuildingFiles(), std::vector<std::string>{});
  EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
}

// A workstation reading through the old key files while BUILD puts new
// ones in their place reads the new ones afterwards.
TEST_F(Crash, ReaderFollowsKeyFilesThatBuildReplaced) {
  Small builder, reader;
  OPEN(builder);
  ASSERT_EQ(ERRORCODE(), 0);
  ASSERT_EQ(ShareCode(reader), 67);
  reader.N = 20;
  GET(reader, reader.TN);
  ASSERT_EQ(ERRORCODE(), 0);
  BUILD(builder);
  ASSERT_EQ(ERRORCODE(), 0);
  builder.Add(5000, 1, "new");  // only in the new key files
  ASSERT_EQ(ERRORCODE(), 0);
  reader.N = 5000;
  GET(reader, reader.TN);
  EXPECT_EQ(ERRORCODE(), 0);
  reader.N = 20;
  GET(reader, reader.TN);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(POINTER(reader), 281u);
}

}  // namespace
}  // namespace files::test
