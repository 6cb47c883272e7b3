// Byte layouts: key values, stamps, names and a fresh file.
#include <algorithm>

#include "tutor/files/detail/data_header.h"
#include "tutor/files/detail/key_value.h"
#include "tutor/files/detail/stamp.h"
#include "tutor/files/test/fixture.h"

namespace files::test {
namespace {

// Compiles a file of one field and one key over it, the field as long as the stored bytes, and
// returns the key value built from them. The value has the same length as the field.
std::vector<uint8_t> Value(format::TypeCode type, std::vector<uint8_t> stored, bool nocase = false) {
  FileDecl d{"VAL", "V.DAT", 0, {{type, "F", static_cast<uint16_t>(stored.size())}},
             {{"K", {"F"}, static_cast<uint8_t>(nocase ? kKeyNocase : 0)}}};
  Layout l = Compile(d);
  std::vector<uint8_t> out(stored.size());
  BuildKeyValue(l.keys[0], stored.data(), out.data());
  return out;
}

// Key values are compared as plain unsigned bytes, so the encoding has to carry the order. A LONG
// is stored low byte first; it is turned round and its sign bit flipped, so 1 becomes 80 00 00 01
// and -1 becomes 7F FF FF FF, which sorts below it. A BYTE has no sign and stays as it is. For
// REAL and DECIMAL a positive value gets its top bit set and a negative one has every bit
// inverted, so that larger magnitudes sort lower: 81 23 becomes 7E DC.
TEST(KeyValues, EncodingPerType) {
  struct Case { format::TypeCode type; std::vector<uint8_t> stored, want; bool nocase; } cases[] = {
      {kLong, {1, 0, 0, 0}, {0x80, 0, 0, 1}, false},
      {kLong, {0xFF, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xFF, 0xFF}, false},
      {kShort, {0x34, 0x12}, {0x92, 0x34}, false},
      {kByte, {0xC8}, {0xC8}, false},
      {kString, {'a', 'z', '{', 0xA0}, {'A', 'Z', '{', 0xA0}, true},  // Cyrillic а keeps its code
      {kString, {'a', 'b'}, {'a', 'b'}, false},
      // 1.0 and -1.0 as little-endian doubles.
      {kReal, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {0xBF, 0xF0, 0, 0, 0, 0, 0, 0}, false},
      {kReal, {0, 0, 0, 0, 0, 0, 0xF0, 0xBF}, {0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false},
      {kDecimal, {0x01, 0x23}, {0x81, 0x23}, false},
      {kDecimal, {0x81, 0x23}, {0x7E, 0xDC}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.type, c.stored, c.nocase), c.want) << int(c.type);
}

TEST(KeyValues, SignedOrderIsByteOrder) {
  // Neighbours are enough to prove the whole order. The pair -1 and 0 crosses the sign, and 255
  // and 256 would compare the wrong way round as stored: FF 00 00 00 against 00 01 00 00.
  std::vector<int32_t> numbers = {INT32_MIN, -70000, -1, 0, 1, 255, 256, 70000, INT32_MAX};
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    uint8_t a[4], b[4];
    Put32(a, static_cast<uint32_t>(numbers[i - 1]));
    Put32(b, static_cast<uint32_t>(numbers[i]));
    EXPECT_LT(Value(kLong, {a, a + 4}), Value(kLong, {b, b + 4})) << numbers[i];
  }
}

// A header rewritten after a change keeps every byte it does not change
// (another program's transaction number, checksum, names), and two headers
// compare equal exactly when their bytes do: each byte belongs to a field.
TEST(DataHeaders, DecodingAndEncodingGiveBackEveryByte) {
  uint8_t bytes[kHeaderSize];
  // As 7 is odd, the pattern does not repeat within 256 bytes, so a byte that ends up in another's
  // place shows.
  for (int i = 0; i < kHeaderSize; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  uint8_t again[kHeaderSize] = {};
  DataHeader::DecodeFrom(bytes).EncodeTo(again);
  EXPECT_EQ(std::vector<uint8_t>(again, again + kHeaderSize), std::vector<uint8_t>(bytes, bytes + kHeaderSize));
  for (int i = 0; i < kHeaderSize; ++i) {
    uint8_t changed[kHeaderSize];
    std::copy(bytes, bytes + kHeaderSize, changed);
    // One bit changed in each byte in turn: a byte that decoding dropped, or that the comparison
    // left out, would make the two headers equal.
    changed[i] ^= 0x80;
    EXPECT_FALSE(DataHeader::DecodeFrom(changed) == DataHeader::DecodeFrom(bytes)) << "byte " << i;
  }
  // The round trip would also pass if two fields were read and written at each other's places, so
  // these are tied to their offsets.
  const DataHeader h = DataHeader::DecodeFrom(bytes);
  EXPECT_EQ(h.slots, Get32(bytes + kOffSlots));
  EXPECT_EQ(h.chain_head, Get32(bytes + kOffChainHead));
  EXPECT_EQ(h.date, Get32(bytes + kOffDate));
}

// Day 0 is 28 December 1800, which makes 1 January 1801 day 4. Times count hundredths of a second
// from midnight, plus one, so midnight is 1 and not 0; 1:02:03.04 gives 372305.
TEST(Stamps, TimeAndDayNumbers) {
  EXPECT_EQ(DayNumber(1800, 12, 28), 0u);
  EXPECT_EQ(DayNumber(1801, 1, 1), 4u);
  EXPECT_EQ(DayNumber(1900, 3, 1) - DayNumber(1900, 2, 28), 1u);  // 1900 had no 29 February
  EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2u);
  EXPECT_EQ(TimeNumber({0, 0, 0, 0}), 1u);
  EXPECT_EQ(TimeNumber({23, 59, 59, 99}), 24u * 360000);
  EXPECT_EQ(TimeNumber({1, 2, 3, 4}), 360000u + 12000 + 300 + 4 + 1);
}

TEST(Names, KeyFilesAndNormalizing) {
  Layout l = Compile(SmallDecl());
  // The extension is K and the key's index plus one as two base-36 digits: index 9 is 10, written
  // 0A, and index 36 is 37, written 11. The name comes from the number alone, so the index may be
  // beyond the three declared keys.
  EXPECT_EQ(l.KeyFileName(0), "DAT\\T.K01");
  EXPECT_EQ(l.KeyFileName(9), "DAT\\T.K0A");
  EXPECT_EQ(l.KeyFileName(36), "DAT\\T.K11");
  EXPECT_EQ(l.NameWithExtension("BLD"), "DAT\\T.BLD");
  EXPECT_EQ(NormalizeDosName("dat\\tema"), "DAT\\TEMA.DAT");
  EXPECT_EQ(NormalizeDosName("a.b\\c.x"), "A.B\\C.X");
}

class FreshFile : public DirTest {};

TEST_F(FreshFile, HeaderAndEmptyKeyBytes) {
  FileDecl d{"TEM", "DAT\\TEMA.DAT", kAttrCreate | kAttrReclaim,
             {{kLong, "KT", 4}, {kString, "TNAZ", 50}}, {{"TEMK", {"KT"}, kKeyNocase}}};
  DataFile f(d);
  CREATE(f);
  ASSERT_EQ(ERRORCODE(), 0);
  std::vector<uint8_t> h = ReadBytes("DAT\\TEMA.DAT");
  // 85 bytes of header, two field descriptors of 27 and a key descriptor of 25 make 164. With no
  // records yet, this is also the offset stored at byte 21.
  ASSERT_EQ(h.size(), 164u);
  EXPECT_EQ(h[0], 0x43);
  EXPECT_EQ(h[1], 0x33);
  EXPECT_EQ(Get16(&h[2]), 0xA0);
  EXPECT_EQ(h[4], 1);
  EXPECT_EQ(Get16(&h[13]), 2);
  EXPECT_EQ(Get16(&h[19]), 59);
  EXPECT_EQ(Get32(&h[21]), 164u);
  EXPECT_EQ(std::string(h.begin() + 37, h.begin() + 49), "RECORD      ");
  EXPECT_EQ(std::string(h.begin() + 49, h.begin() + 61), std::string(12, ' '));
  EXPECT_EQ(std::string(h.begin() + 61, h.begin() + 67), "TEM   ");
  // The date and time come from the headless machine's fake clock, which is why they can be fixed
  // numbers here.
  EXPECT_EQ(Get32(&h[75]), TimeNumber({10, 0, 0, 0}));
  EXPECT_EQ(Get32(&h[79]), DayNumber(1996, 3, 5));
  // The first field descriptor: LONG TEM:KT at 0, length 4.
  EXPECT_EQ(h[85], kLong);
  EXPECT_EQ(std::string(h.begin() + 86, h.begin() + 102), "TEM:KT          ");
  // The key descriptor after the two fields: one component, flags 20h, length 4.
  EXPECT_EQ(h[85 + 54], 1);
  EXPECT_EQ(h[85 + 54 + 17], 0x20);
  EXPECT_EQ(h[85 + 54 + 18], 4);
  std::vector<uint8_t> k = ReadBytes("DAT\\TEMA.K01");
  ASSERT_EQ(k.size(), 1024u);
  std::vector<uint8_t> want(35);
  const uint32_t words[] = {1, 0, 1, 1, 0, 0, 0};
  // The seven words fill bytes 0 to 27; the single bytes and 16-bit values follow without padding,
  // up to byte 34.
  for (int i = 0; i < 7; ++i) Put32(&want[4 * i], words[i]);
  want[28] = 0x20;
  // Entries that fit in a node: 8 is the 4-byte key value and 4 bytes more, so 499 / 8 gives 62. A
  // 44-byte key takes 48 and gives 10.
  want[29] = 499 / 8;
  want[30] = 1;
  Put16(&want[31], 8);
  Put16(&want[33], 1);
  EXPECT_EQ(std::vector<uint8_t>(k.begin(), k.begin() + 35), want);
  EXPECT_TRUE(std::all_of(k.begin() + 35, k.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace files::test
