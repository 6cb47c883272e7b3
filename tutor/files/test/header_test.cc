// The data header's fields checked when a file is opened, against the
// descriptor area and the file's length: damage that would make the
// statements read descriptors as records, write over a record or far
// beyond the file, or hide every record, halts with 36 "INVALID DATA FILE"
// as any damaged file does; BUILD mends what the slots can tell. What an
// interrupted ADD or EMPTY leaves still opens.
#include "pc/test/case_print.h"
#include "tutor/files/test/fixture.h"

namespace files::test {
namespace {

constexpr const char* kDat = "DAT\\T.DAT";

class Header : public DirTest {
 protected:
  void SetUp() override {
    DirTest::SetUp();
    CREATE(f);
    ASSERT_EQ(ERRORCODE(), 0);
    for (int i = 1; i <= 20; ++i) f.Add(i, i % 4, "r" + std::to_string(i));
    for (uint32_t n : {4u, 9u}) {  // two deleted slots, 9 the chain head
      GET(f, n);
      DELETE(f);
    }
    CLOSE(f);
    first = Header32(kDat, kOffFirstSlot);
    record = f.layout().record_length;
  }
  void Set32(int off, uint32_t v) {
    uint8_t b[4];
    Put32(b, v);
    Patch(kDat, static_cast<std::size_t>(off), {b[0], b[1], b[2], b[3]});
  }
  Small f;
  uint32_t first = 0;
  int record = 0;
};

struct Damage {
  const char* name;
  int field;
  uint32_t value;  // 0xFFFFFFFF: the slot count less two
  bool mendable;   // BUILD takes the slots back from the file
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name << ": the header field at byte " << d.field << " set to ";
  if (d.value == 0xFFFFFFFF) *os << "the slot count less two";
  else *os << d.value;
}

class DamagedHeader : public Header, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedHeader, HaltsWith36AndBuildMendsWhatItCan) {
  const Damage d = GetParam();
  const std::vector<uint8_t> sound = ReadBytes(kDat);
  Set32(d.field, d.value == 0xFFFFFFFF ? 18 : d.value);
  EXPECT_EQ(ShareCode(f), 1036);
  EXPECT_FALSE(f.is_open());
  try {
    OPEN(f);
    ADD_FAILURE() << "OPEN did not halt";
  } catch (const Halt& h) {
    EXPECT_EQ(h.code, kInvalidDataFile);
  }
  EXPECT_EQ(ReadBytes(kDat).size(), sound.size()) << "nothing written";
  if (!d.mendable) {
    EXPECT_THROW(BUILD(f), Halt);
    return;
  }
  BUILD(f);
  EXPECT_EQ(ERRORCODE(), 0);
  CLOSE(f);
  EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
  ASSERT_EQ(ShareCode(f), 0);
  EXPECT_EQ(RECORDS(f), 18u);
  f.N = 20;
  GET(f, f.TN);
  EXPECT_EQ(ERRORCODE(), 0);
  f.Add(21, 1, "new");  // into slot 9, the chain head: no record written over
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(POINTER(f), 9u);
  EXPECT_EQ(RECORDS(f), 19u);
  CLOSE(f);
  EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedHeader,
    ::testing::Values(Damage{"OffsetOfRecord1InTheDescriptors", kOffFirstSlot, 85, false},
                      Damage{"OffsetOfRecord1BeyondThem", kOffFirstSlot, 300, false},
                      Damage{"SlotCountSmallerThanTheFile", kOffSlots, 0xFFFFFFFF, true},
                      Damage{"SlotCountHuge", kOffSlots, 0x80000000u, true},
                      Damage{"SlotCountOneBeyondTheFile", kOffSlots, 21, true},
                      Damage{"DeletedCountAboveTheSlots", kOffDeleted, 21, true},
                      Damage{"ChainHeadBeyondTheSlots", kOffChainHead, 25, true},
                      Damage{"HighestBeyondTheSlots", kOffHighest, 1000, true},
                      Damage{"LowestBeyondTheSlots", kOffLowest, 21, true}),
    pc::test::CaseName());

// An ADD cut off after its slot write leaves the file longer than its slots
// by a slot, or by part of one on a full disk; the next ADD that appends
// writes that place.
TEST_F(Header, AFileLongerByWhatAnAddCutOffLeavesOpens) {
  const char* const names[] = {kDat, "DAT\\T.K01", "DAT\\T.K02", "DAT\\T.K03"};
  std::vector<std::vector<uint8_t>> files;
  for (const char* n : names) files.push_back(ReadBytes(n));
  const std::size_t sound = files[0].size();
  for (int extra : {record, record / 2}) {
    SCOPED_TRACE(extra);
    for (std::size_t i = 0; i < 4; ++i) WriteBytes(names[i], files[i]);
    std::vector<uint8_t> longer = files[0];
    longer.resize(sound + static_cast<std::size_t>(extra), 0x01);
    WriteBytes(kDat, longer);
    ASSERT_EQ(ShareCode(f), 0);
    EXPECT_EQ(RECORDS(f), 18u);
    for (int n : {100, 101, 102}) f.Add(n, 1, "next");  // slots 9 and 4, then a new one
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(POINTER(f), 21u);
    CLOSE(f);
    EXPECT_EQ(ReadBytes(kDat).size(), sound + static_cast<std::size_t>(record));
    EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
  }
}

// EMPTY cut off after its header, before it cut the file: every count is
// 0 and the records are still behind the descriptors. The file opens
// empty; the next ADD finishes the cut before it writes record 1.
TEST_F(Header, AnEmptyCutOffBeforeItsCutOpensEmptyAndTheNextAddFinishesIt) {
  for (int off : {kOffSlots, kOffDeleted, kOffChainHead, kOffHighest, kOffLowest}) Set32(off, 0);
  for (const char* key : {"DAT\\T.K01", "DAT\\T.K02", "DAT\\T.K03"}) Patch(key, kKhMark, {kMarkChanging});
  ASSERT_EQ(ShareCode(f), 0);
  EXPECT_EQ(RECORDS(f), 0u);
  f.N = 5;
  GET(f, f.TN);
  EXPECT_EQ(ERRORCODE(), kNotFound);
  f.Add(1, 1, "first");
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(POINTER(f), 1u);
  CLOSE(f);
  EXPECT_EQ(ReadBytes(kDat).size(), first + static_cast<std::size_t>(record));
  EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
}

// A file that another program lengthens or cuts after it was opened: the
// ADD that would append finds the file's end elsewhere than its slots' and
// halts with 36 instead of writing over a record or leaving a hole.
TEST_F(Header, AnAddThatFindsTheFileEndElsewhereHalts) {
  for (int change : {3 * record, -record}) {
    SCOPED_TRACE(change);
    const std::vector<uint8_t> sound = ReadBytes(kDat);
    ASSERT_EQ(ShareCode(f), 0);
    GET(f, 9u);
    // Both deleted slots taken first, then ADD appends.
    f.Add(30, 1, "a");
    f.Add(31, 1, "b");
    ASSERT_EQ(ERRORCODE(), 0);
    std::vector<uint8_t> changed = ReadBytes(kDat);
    changed.resize(static_cast<std::size_t>(static_cast<long>(changed.size()) + change), 0x01);
    WriteBytes(kDat, changed);
    try {
      f.Add(32, 1, "c");
      ADD_FAILURE() << "no halt";
    } catch (const Halt& h) {
      EXPECT_EQ(h.code, kInvalidDataFile);
    }
    EXPECT_EQ(ReadBytes(kDat), changed) << "nothing written";
    CLOSE(f);
    WriteBytes(kDat, sound);
    BUILD(f);
    CLOSE(f);
  }
}

}  // namespace
}  // namespace files::test
