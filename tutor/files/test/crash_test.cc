// What a writer cut off leaves in the key files, and how opening, the
// statements and BUILD deal with it: the mark byte after the key header,
// key files cut short, and BUILD's key files put in place whole.
#include <filesystem>
#include <fstream>
#include <thread>

#include "tutor/files/detail/access.h"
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
  Small f;
};

TEST_F(Crash, KeyFileCutShortIsRebuiltLikeAMissingOne) {
  struct Case {
    const char* what;
    int key;
    int cut;          // bytes cut off the end
    int code;
  } cases[] = {
      {"not a whole number of blocks", 2, 100, kRebuildKeys},
      {"shorter than its highest node", 0, kBlockSize, kRebuildKeys},
      {"header shorter than 35 bytes", 1, -20, kInvalidKeyFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = ReadBytes(kKeys[c.key]);
    if (c.cut > 0) bytes.resize(bytes.size() - static_cast<std::size_t>(c.cut));
    if (c.cut < 0) bytes.resize(static_cast<std::size_t>(-c.cut));
    WriteBytes(kKeys[c.key], bytes);
    EXPECT_FALSE(CheckFiles(f).empty());
    EXPECT_EQ(ShareCode(f), c.code);
    EXPECT_FALSE(f.is_open());
    OPEN(f);
    EXPECT_EQ(ERRORCODE(), c.code);
    EXPECT_FALSE(f.is_open());
    BUILD(f);
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
    CLOSE(f);
    EXPECT_EQ(ShareCode(f), 0);
    f.N = 10;
    GET(f, f.TN);
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(POINTER(f), 291u);  // added in descending order
    CLOSE(f);
  }
}

// A key file whose mark is set when it is opened (under the header lock)
// was left by a writer that was cut off: the opening rebuilds the file's
// keys and opens it, for SHARE as for OPEN.
TEST_F(Crash, MarkedKeyFileIsRebuiltWhenTheFileIsOpened) {
  struct Case {
    const char* what;
    int key;
    uint8_t mark;
    bool share;
  } cases[] = {
      {"changing mark, SHARE", 1, kMarkChanging, true},
      {"changing mark, OPEN", 2, kMarkChanging, false},
      {"replaced mark left by a BUILD cut off, SHARE", 0, kMarkReplaced, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A tree that is no tree: the node after the root is overwritten.
    Patch(kKeys[c.key], kBlockSize, std::vector<uint8_t>(kBlockSize, 0xEE));
    Patch(kKeys[c.key], kKhMark, {c.mark});
    if (c.share) {
      EXPECT_EQ(ShareCode(f), 0);
    } else {
      OPEN(f);
      EXPECT_EQ(ERRORCODE(), 0);
    }
    EXPECT_TRUE(f.is_open());
    for (const char* k : kKeys) EXPECT_EQ(ReadBytes(k)[kKhMark], 0) << k;
    f.N = 10;
    GET(f, f.TN);
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(POINTER(f), 291u);  // added in descending order
    CLOSE(f);
    EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
  }
  // A workstation that may only read the file (another has it open by
  // OPEN) cannot rebuild it: 46 asks for BUILD.
  Small writer;
  OPEN(writer);
  ASSERT_EQ(ERRORCODE(), 0);
  Patch(kKeys[0], kKhMark, {kMarkChanging});
  EXPECT_EQ(ShareCode(f), 46);
  EXPECT_FALSE(f.is_open());
}

// Every statement that changes nodes leaves the mark clear when it returns.
TEST_F(Crash, StatementsLeaveTheMarkClear) {
  SHARE(f);
  ASSERT_EQ(ERRORCODE(), 0);
  for (int i = 301; i <= 420; ++i) f.Add(i, 1, "x");  // splits in every key
  GET(f, 7u);
  f.G = 99;
  PUT(f);
  GET(f, 9u);
  DELETE(f);
  for (const char* k : kKeys) EXPECT_EQ(ReadBytes(k)[kKhMark], 0) << k;
  EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
}

// A workstation whose every operation fails from the k-th on (as if it
// stopped there): where it stopped among a key's node writes the mark is
// left, and the next opening rebuilds the keys; elsewhere the key files
// open as they are.
TEST_F(Crash, StatementCutOffAmongNodesLeavesTheMarkAndTheNextOpeningRepairsIt) {
  std::vector<std::vector<uint8_t>> keys;
  for (const char* k : kKeys) keys.push_back(ReadBytes(k));
  const std::vector<uint8_t> dat = ReadBytes("DAT\\T.DAT");
  int marked = 0;
  bool halted = true;
  for (uint64_t k = 1; halted && k < 60; ++k) {
    SCOPED_TRACE("stopped at operation " + std::to_string(k));
    WriteBytes("DAT\\T.DAT", dat);
    for (std::size_t i = 0; i < 3; ++i) WriteBytes(kKeys[i], keys[i]);
    halted = false;
    {
      Small w;
      ASSERT_EQ(ShareCode(w), 0);
      pc::InjectDosFault(k, pc::DosFault::kEio, true);
      try {
        w.Add(0, 8, "zz");  // the first entry of K01: a split of its first leaf
      } catch (const Halt&) {
        halted = true;
      }
    }  // its close fails as well
    pc::ClearDosFaults();
    bool mark = false;
    for (const char* key : kKeys) mark = mark || ReadBytes(key)[kKhMark] != 0;
    marked += mark;
    Small g;
    EXPECT_EQ(ShareCode(g), 0);
    if (mark) {
      for (const char* key : kKeys) EXPECT_EQ(ReadBytes(key)[kKhMark], 0) << key;
      CLOSE(g);
      EXPECT_EQ(CheckFiles(g), std::vector<std::string>{});
    }
  }
  EXPECT_FALSE(halted);
  EXPECT_GT(marked, 0);
}

// EMPTY cut off at each of its writes (the key marks, the header, the key
// files) and at each operation (the cut of the data file among them): the
// next workstation finds either every record or none, and keys that agree
// with that; its first ADD finishes a cut that was not made.
TEST_F(Crash, EmptyCutOffAnywhereLeavesAllOrNothing) {
  std::vector<std::vector<uint8_t>> keys;
  for (const char* k : kKeys) keys.push_back(ReadBytes(k));
  const std::vector<uint8_t> dat = ReadBytes("DAT\\T.DAT");
  SHARE(f);
  const uint32_t all = RECORDS(f);
  CLOSE(f);
  for (pc::DosFaultCount count : {pc::DosFaultCount::kWrites, pc::DosFaultCount::kOperations}) {
    bool completed = false;
    int emptied = 0;
    for (uint64_t k = 1; !completed && k < 80; ++k) {
      SCOPED_TRACE((count == pc::DosFaultCount::kWrites ? "cut off at write " : "cut off at operation ") +
                   std::to_string(k));
      WriteBytes("DAT\\T.DAT", dat);
      for (std::size_t i = 0; i < 3; ++i) WriteBytes(kKeys[i], keys[i]);
      {
        Small w;
        ASSERT_EQ(ShareCode(w), 0);
        pc::InjectDosFault(k, pc::DosFault::kEio, true, count);
        try {
          EMPTY(w);
          completed = true;
        } catch (const Halt&) {
        }
        pc::ClearDosFaults();
      }
      Small g;
      ASSERT_EQ(ShareCode(g), 0);
      const uint32_t left = RECORDS(g);
      EXPECT_TRUE(left == 0 || left == all) << left;
      emptied += left == 0;
      SET(g.TN);
      NEXT(g);
      EXPECT_EQ(ERRORCODE(), left == 0 ? kNotAvailable : 0);
      g.Add(5000, 1, "after");
      EXPECT_EQ(ERRORCODE(), 0);
      CLOSE(g);
      EXPECT_EQ(CheckFiles(g), std::vector<std::string>{});
      if (left == 0) {
        const std::size_t one = g.layout().first_slot + static_cast<std::size_t>(g.layout().record_length);
        EXPECT_EQ(ReadBytes("DAT\\T.DAT").size(), one) << "the cut finished";
      }
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(emptied, 1);
  }
}

// A mark seen by a statement on a shared file: another workstation was cut
// off inside a statement. The keys are rebuilt under the header lock and
// the statement goes on; a third workstation reading through the old key
// files follows to the new ones.
TEST_F(Crash, StatementMeetingTheMarkRebuildsTheKeysAndGoesOn) {
  Small a, b, c;
  ASSERT_EQ(ShareCode(a), 0);
  ASSERT_EQ(ShareCode(b), 0);
  ASSERT_EQ(ShareCode(c), 0);
  a.N = 10;
  GET(a, a.TN);
  ASSERT_EQ(ERRORCODE(), 0);
  c.N = 20;
  GET(c, c.TN);
  ASSERT_EQ(ERRORCODE(), 0);
  // b's statement writes its header and is cut off among the nodes of K01.
  b.Add(2000, 3, "z");
  Patch(kKeys[0], kKhMark, {kMarkChanging});
  a.G = 3;
  GET(a, a.TG);
  EXPECT_EQ(ERRORCODE(), 0);
  a.N = 2000;
  GET(a, a.TN);
  EXPECT_EQ(ERRORCODE(), 0);
  for (const char* k : kKeys) EXPECT_EQ(ReadBytes(k)[kKhMark], 0) << k;
  EXPECT_EQ(CheckFiles(a), std::vector<std::string>{});
  c.N = 2000;
  GET(c, c.TN);
  EXPECT_EQ(ERRORCODE(), 0);
  c.Add(2001, 4, "y");
  EXPECT_EQ(ERRORCODE(), 0);
  a.N = 2001;
  GET(a, a.TN);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(CheckFiles(a), std::vector<std::string>{});
}

// True once some process waits for an open-file-description lock.
bool SomeoneWaitsForALock() {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line))
    if (line.find("->") != std::string::npos && line.find("OFDLCK") != std::string::npos) return true;
  return false;
}

// A statement running on another workstation holds the header lock while
// its mark is set: opening reads the mark under that lock, so it sees the
// mark only after that statement has cleared it.
TEST_F(Crash, OpeningWaitsForARunningStatement) {
  if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "no /proc/locks";
  Small running, opening;
  ASSERT_EQ(ShareCode(running), 0);
  int code = -1;
  {
    detail::Statement st(running);
    Patch(kKeys[1], kKhMark, {kMarkChanging});
    std::thread t([&] { code = ShareCode(opening); });
    for (int i = 0; i < 2000 && !SomeoneWaitsForALock(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool waited = SomeoneWaitsForALock();
    Patch(kKeys[1], kKhMark, {0});
    st.Release();
    t.join();
    EXPECT_TRUE(waited);
  }
  EXPECT_EQ(code, 0);
}

// Every write of a BUILD failing in turn: the key files are each the old
// one or the new one, byte for byte, and the file opens and checks sound
// (a key file whose replaced mark was written is rebuilt when opened).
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
      // An old key file marked replaced before the rename is rebuilt by
      // the opening.
      EXPECT_EQ(ShareCode(f), 0);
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
