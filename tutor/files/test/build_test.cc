// BUILD, its report and work file, and the checks made when a file opens.
#include "tutor/files/test/fixture.h"

namespace files::test {
namespace {

// Starts each test with an empty file that CREATE has left open, so a test can add records at
// once. Tests that change the files on disk close f first.
class Build : public DirTest {
 protected:
  void SetUp() override {
    DirTest::SetUp();
    CREATE(f);
    ASSERT_EQ(ERRORCODE(), 0);
  }
  // Sets field N of slot n on disk, past the statements' checks.
  void PokeN(uint32_t n, int32_t value) {
    uint32_t first = Header32("DAT\\T.DAT", kOffFirstSlot);
    std::vector<uint8_t> b(4);
    Put32(b.data(), static_cast<uint32_t>(value));
    // Slots count from 1, and N comes right after the slot's prefix: for n = 4 the value lands at
    // first + 3 * record_length + kSlotPrefix.
    Patch("DAT\\T.DAT", first + (n - 1) * static_cast<uint32_t>(f.layout().record_length) + kSlotPrefix, b);
  }
  Small f;
};

TEST_F(Build, MissingKeyFileThenBuild) {
  for (int i = 1; i <= 200; ++i) f.Add(i, i % 5, "n" + std::to_string(i % 17));
  CLOSE(f);
  ASSERT_TRUE(pc::DosRemove("DAT\\T.K02"));
  SHARE(f);
  EXPECT_EQ(ERRORCODE(), kRebuildKeys);
  EXPECT_FALSE(f.is_open());
  // BUILD takes the closed file, makes the missing key file anew and leaves the file open.
  BUILD(f);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_TRUE(f.is_open());
  EXPECT_TRUE(CheckFiles(f).empty());
  CLOSE(f);
  SHARE(f);
  EXPECT_EQ(ERRORCODE(), 0);
}

// The rebuilt key files hold other nodes than before; a workstation that
// shares the file for reading keeps key nodes in memory while the change
// stamp stays, so BUILD must leave a new stamp even when the header needed
// no mending.
TEST_F(Build, LeavesANewChangeStamp) {
  for (int i = 1; i <= 300; ++i) f.Add(301 - i, i % 5, "n");
  CLOSE(f);
  std::vector<uint8_t> before = ReadBytes("DAT\\T.DAT");
  BUILD(f);
  ASSERT_EQ(ERRORCODE(), 0);
  std::vector<uint8_t> after = ReadBytes("DAT\\T.DAT");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(Get32(after.data() + kOffTime), Get32(before.data() + kOffTime));
  // Nothing else in the file changes.
  for (int off : {kOffTime, kOffDate}) {
    // Puts the old time and date into the new bytes, so that the comparison below covers the rest
    // of the file.
    std::copy(before.begin() + off, before.begin() + off + 4, after.begin() + off);
  }
  EXPECT_EQ(after, before);
}

TEST_F(Build, LeavesArePackedAndContentMatchesIncrementalKeys) {
  // 7919 shares no factor with 1000, so the 500 values of N all differ (i = 1 gives 920), as the
  // unique key TN needs.
  for (int i = 1; i <= 500; ++i) f.Add((i * 7919) % 1000 + 1, i % 9, std::to_string(i % 31));
  // Removes records 1, 4, and so on to 499: 167 of the 500, which leaves the 333 entries counted
  // below.
  for (int i = 1; i <= 500; i += 3) {
    GET(f, i);
    DELETE(f);
  }
  // Lists a key from its first entry to its last as pairs of N and record number. Comparing such
  // lists also checks the order of entries with equal values.
  auto entries = [&](const Key& k) {
    std::vector<std::pair<int32_t, uint32_t>> out;
    SET(k);
    for (NEXT(f); ERRORCODE() == 0; NEXT(f)) out.emplace_back(f.N.get(), POINTER(f));
    return out;
  };
  auto before_n = entries(f.TN), before_g = entries(f.TG), before_s = entries(f.TS);
  BUILD(f);
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_TRUE(CheckFiles(f).empty());
  EXPECT_EQ(entries(f.TN), before_n);
  EXPECT_EQ(entries(f.TG), before_g);
  EXPECT_EQ(entries(f.TS), before_s);
  // 333 entries of 8 bytes, 62 to a node: 6 leaves (5 full) and a root.
  CLOSE(f);
  EXPECT_EQ(Header32("DAT\\T.K01", kKhEntries), 333u);
  // 333 is 5 * 62 + 23, so the sixth leaf holds 23 entries, and the root follows the leaves as
  // node 7.
  EXPECT_EQ(Header32("DAT\\T.K01", kKhHighest), 7u);
  EXPECT_EQ(Header32("DAT\\T.K01", kKhRoot), 7u);
  EXPECT_EQ(Header32("DAT\\T.K01", kKhLastLeaf), 6u);
  EXPECT_EQ(Header32("DAT\\T.K01", kKhLevels) & 0xFFFF, 2u);
  // Node n starts at byte n * 512, behind the block of the key header, and its first byte is its
  // entry count.
  for (int leaf = 1; leaf <= 5; ++leaf) EXPECT_EQ(ReadBytes("DAT\\T.K01")[static_cast<std::size_t>(leaf) * 512], 62);
  EXPECT_EQ(ReadBytes("DAT\\T.K01").size(), 8u * 512);
}

// BUILD sorts by the first eight bytes of an entry first: values that agree
// in them are ordered by the rest, and equal values by record number.
TEST_F(Build, ValuesAlikeInTheirFirstEightBytesSortByTheRest) {
  std::vector<std::pair<std::string, uint32_t>> expected;
  for (int i = 1; i <= 120; ++i) {
    // SAMEPART fills the first eight bytes, and the suffix runs from 10 to 49. Each of these 40
    // values comes three times: records 1, 41 and 81 get SAMEPART47.
    std::string s = "SAMEPART" + std::to_string((i * 37) % 40 + 10);
    f.Add(i, 0, s);
    expected.emplace_back(s, static_cast<uint32_t>(i));
  }
  // Pairs compare by text and then by record number, which is the order the key has to show.
  std::sort(expected.begin(), expected.end());
  BUILD(f);
  ASSERT_EQ(ERRORCODE(), 0);
  std::vector<std::pair<std::string, uint32_t>> got;
  SET(f.TS);
  for (NEXT(f); ERRORCODE() == 0; NEXT(f)) got.emplace_back(f.S.str(), POINTER(f));
  EXPECT_EQ(got, expected);
}

TEST_F(Build, SortedRunsInAWorkFileGiveTheSameKeys) {
  for (int i = 1; i <= 3000; ++i) f.Add(3001 - i, i % 13, std::to_string(i % 101));
  CLOSE(f);
  // The key files of this BUILD, made before the budget is cut, are the reference for the second
  // one.
  BUILD(f);
  std::vector<std::vector<uint8_t>> whole;
  for (const char* k : {"DAT\\T.K01", "DAT\\T.K02", "DAT\\T.K03"}) whole.push_back(ReadBytes(k));
  CLOSE(f);
  SetBuildBudget(200);  // a handful of entries per run
  BUILD(f);
  EXPECT_EQ(ERRORCODE(), 0);
  int i = 0;
  for (const char* k : {"DAT\\T.K01", "DAT\\T.K02", "DAT\\T.K03"}) EXPECT_EQ(ReadBytes(k), whole[static_cast<std::size_t>(i++)]) << k;
  EXPECT_FALSE(pc::DosExists("DAT\\T.KTP"));
  EXPECT_TRUE(CheckFiles(f).empty());
}

TEST_F(Build, ReportOfRepeatedValues) {
  for (int i = 1; i <= 6; ++i) f.Add(i, 0);
  CLOSE(f);
  PokeN(4, 2);  // records 2 and 4 share N = 2
  PokeN(6, 2);
  PokeN(5, 1);  // records 1 and 5 share N = 1
  BUILD(f);
  EXPECT_EQ(ERRORCODE(), kDuplicate);
  std::vector<uint8_t> b = ReadBytes("DAT\\T.BLD");
  // The records now hold N = 1, 2, 3, 2, 1, 2. The report goes by value and then by record number;
  // 3 occurs once and is not listed.
  std::string want = "The Following record numbers are duplicates for:\r\n" + dir_ + "/DAT/T.K01\r\n"
                     "\r\nRECORD NUMBER: 1\r\nRECORD NUMBER: 5\r\n"
                     "\r\nRECORD NUMBER: 2\r\nRECORD NUMBER: 4\r\nRECORD NUMBER: 6\r\n";
  EXPECT_EQ(std::string(b.begin(), b.end()), want);
  // The repeats stay in the key.
  f.ClearRecord();
  f.N = 2;
  // Starts the scan at the value in the record buffer, N = 2; the loop ends when it meets the
  // entry with 3.
  SET(f.TN, f.TN);
  std::vector<uint32_t> got;
  for (NEXT(f); ERRORCODE() == 0 && f.N.get() == 2; NEXT(f)) got.push_back(POINTER(f));
  EXPECT_EQ(got, (std::vector<uint32_t>{2, 4, 6}));
}

TEST_F(Build, ReportSeparatesKeys) {
  FileDecl d = SmallDecl();
  // Assigning the flags drops the one that let G repeat, so BUILD has two keys to report on.
  d.keys[1].flags = kKeyNocase;  // G unique too
  d.dos_name = "DAT\\U.DAT";
  Small u(d);
  CREATE(u);
  u.Add(1, 1);
  u.Add(2, 2);
  CLOSE(u);
  uint32_t first = Header32("DAT\\U.DAT", kOffFirstSlot);
  // N and G lie side by side, so eight bytes behind the prefix of slot 2 give record 2 the values
  // of record 1 in both.
  std::vector<uint8_t> same(8);
  Put32(same.data(), 1);
  Put32(same.data() + 4, 1);
  Patch("DAT\\U.DAT", first + static_cast<uint32_t>(u.layout().record_length) + kSlotPrefix, same);
  BUILD(u);
  EXPECT_EQ(ERRORCODE(), kDuplicate);
  std::vector<uint8_t> b = ReadBytes("DAT\\U.BLD");
  std::string want = "The Following record numbers are duplicates for:\r\n" + dir_ + "/DAT/U.K01\r\n"
                     "\r\nRECORD NUMBER: 1\r\nRECORD NUMBER: 2\r\n"
                     "\r\nThe Following record numbers are duplicates for:\r\n" + dir_ + "/DAT/U.K02\r\n"
                     "\r\nRECORD NUMBER: 1\r\nRECORD NUMBER: 2\r\n";
  EXPECT_EQ(std::string(b.begin(), b.end()), want);
}

TEST_F(Build, MendsAHeaderCutOffFromItsSlots) {
  for (int i = 1; i <= 6; ++i) f.Add(i, 0);
  GET(f, 3);
  DELETE(f);
  CLOSE(f);
  Patch("DAT\\T.DAT", kOffDeleted, {0, 0, 0, 0});  // as if the header write was lost
  Patch("DAT\\T.DAT", kOffChainHead, {0, 0, 0, 0});
  EXPECT_FALSE(CheckFiles(f).empty());
  BUILD(f);
  EXPECT_TRUE(CheckFiles(f).empty());
  // Six records less one leave 5, and the next ADD takes slot 3 again: BUILD has restored both the
  // count and the chain of deleted slots, which the patches had zeroed.
  EXPECT_EQ(RECORDS(f), 5u);
  f.Add(9, 0);
  EXPECT_EQ(POINTER(f), 3u);
}

// Each opening check with a crafted file.
class Opening : public DirTest {
 protected:
  void SetUp() override {
    DirTest::SetUp();
    CREATE(f);
    f.Add(1, 1);
    CLOSE(f);
    dat_ = ReadBytes("DAT\\T.DAT");
    k1_ = ReadBytes("DAT\\T.K01");
  }
  // Closes f before rewriting, in case it is still open, and puts back both files the cases
  // damage, so that one case does not affect the next.
  void Restore() {
    if (f.is_open()) CLOSE(f);
    WriteBytes("DAT\\T.DAT", dat_);
    WriteBytes("DAT\\T.K01", k1_);
  }
  Small f;
  std::vector<uint8_t> dat_, k1_;
};

TEST_F(Opening, EachCheckInItsPlace) {
  // The key descriptors follow the header and three field descriptors. A file cut at key_desc + 10
  // keeps its fields whole and ends inside the first key descriptor.
  const std::size_t key_desc = kHeaderSize + 3 * kFieldDescSize;
  struct Case {
    const char* what;
    const char* file;
    std::size_t off;
    std::vector<uint8_t> bytes;
    int truncate_to;  // -1: keep the length
    int code;
    // True when SHARE throws Halt with the code, false when it returns and the code is in
    // ERRORCODE().
    bool halts;
  } cases[] = {
      {"short header", "DAT\\T.DAT", 0, {}, 40, 36, true},
      {"signature", "DAT\\T.DAT", 0, {0x44}, -1, 36, true},
      {"owner bit", "DAT\\T.DAT", kOffAttributes, {0xA2}, -1, 47, true},
      {"refusing bit", "DAT\\T.DAT", kOffAttributes, {0xB0}, -1, 27, false},
      {"record length", "DAT\\T.DAT", kOffRecordLength, {99}, -1, 47, true},
      {"key count", "DAT\\T.DAT", kOffKeyCount, {2}, -1, 47, true},
      {"reclaim bit", "DAT\\T.DAT", kOffAttributes, {0x80}, -1, 47, true},
      {"fields cut", "DAT\\T.DAT", 0, {}, kHeaderSize + 20, 47, true},
      {"key descriptors cut", "DAT\\T.DAT", 0, {}, static_cast<int>(key_desc + 10), 38, true},
      {"key length", "DAT\\T.DAT", key_desc + 18, {5}, -1, 42, true},
      {"key flags", "DAT\\T.DAT", key_desc + 17, {0x30}, -1, 42, true},
      {"key header short", "DAT\\T.K01", 0, {}, 20, 38, false},
      {"entry length", "DAT\\T.K01", kKhEntryLength, {9}, -1, 27, false},
      {"key file flags", "DAT\\T.K01", kKhFlags, {0x60}, -1, 42, true},
      {"root unreadable", "DAT\\T.K01", kKhRoot, {7}, -1, 38, true},
  };
  for (const Case& c : cases) {
    Restore();
    std::vector<uint8_t> bytes = ReadBytes(c.file);
    if (c.truncate_to >= 0) bytes.resize(static_cast<std::size_t>(c.truncate_to));
    // Overwrites in place, so off plus the length of bytes has to stay inside the file. The cases
    // that truncate have no bytes to copy.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.off));
    WriteBytes(c.file, bytes);
    int code = -1;
    bool halted = false;
    try {
      SHARE(f);
      code = ERRORCODE();
    } catch (const Halt& h) {
      code = h.code;
      halted = true;
    }
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(halted, c.halts) << c.what;
    EXPECT_FALSE(f.is_open()) << c.what;
  }
}

TEST_F(Opening, NamesAndOtherCodes) {
  SHARE(f);
  SHARE(f);
  EXPECT_EQ(ERRORCODE(), kAlreadyOpen);
  CLOSE(f);
  // Nine or more characters before the dot, or a wildcard, give 45; the extensions of key and
  // report files give 66. The last name opens T.DAT although it is in lower case and has no
  // extension.
  struct Case { const char* name; int code; } cases[] = {
      {"DAT\\NONE.DAT", 2}, {"NODIR\\T.DAT", 3}, {"DAT\\TOOLONGNAME.DAT", 45},
      {"DAT\\T?.DAT", 45}, {"DAT\\T.K01", 66}, {"DAT\\T.BLD", 66}, {"dat\\t", 0},
  };
  for (const Case& c : cases) {
    FileDecl d = SmallDecl();
    d.dos_name = c.name;
    Small g(d);
    SHARE(g);
    EXPECT_EQ(ERRORCODE(), c.code) << c.name;
  }
  // Passes RECLAIM without the CREATE bit, so CREATE is refused.
  FileDecl d = SmallDecl(kAttrReclaim);
  d.dos_name = "DAT\\X.DAT";
  Small no_create(d);
  CREATE(no_create);
  EXPECT_EQ(ERRORCODE(), kNoCreate);
}

TEST_F(Opening, CreateBitIsRewrittenAndLockedBitClearedByOpen) {
  Patch("DAT\\T.DAT", kOffAttributes, {0x21});  // RECLAIM and locked, CREATE missing
  OPEN(f);
  EXPECT_EQ(ERRORCODE(), 0);
  // The byte was 0x20 (RECLAIM) plus 0x01 (locked); OPEN clears 0x01 and adds 0x80 (CREATE), which
  // gives 0xA0. The mask keeps the attribute byte, the lowest of the four read.
  EXPECT_EQ(Header32("DAT\\T.DAT", kOffAttributes) & 0xFF, 0xA0u);
}

}  // namespace
}  // namespace files::test
