/*
 * Holds ten data file declarations to fixed numbers, then runs real files through the same
 * declarations. The layout tests compile a declaration and compare its sizes, field offsets and
 * array descriptors without touching the disk. The disk tests run inside a fresh temporary
 * directory, because the data files are opened by relative DOS names. The record buffers are
 * globals that outlive a test, so a test clears a record before it relies on bytes it has not set.
 */
#include "tutor/data/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/dos_file.h"
#include "pc/headless.h"
#include "tutor/files/check.h"

namespace data {
namespace {

using namespace pc::literals;

using files::Layout;

struct Expected {
  files::FileDecl (*decl)();
  const char* name;
  int descriptors, first_slot, record_length;
  std::vector<int> key_lengths;
};

// The order matters: CreatedEmptyWithTwoBlockKeyFiles pairs these rows by index with its own list
// of file objects. In each row first_slot is descriptors plus 85, for example 79 + 85 = 164.
const Expected kTen[] = {
    {TemDecl, "DAT\\TEMA.DAT", 79, 164, 59, {4}},
    {PteDecl, "DAT\\PTEMA.DAT", 162, 247, 63, {8, 4, 4}},
    {UprDecl, "DAT\\UPR.DAT", 189, 274, 64, {8, 4, 4}},
    {ZadDecl, "DAT\\ZAD.DAT", 428, 513, 1204, {8, 4, 4}},
    {PraDecl, "DAT\\PRAV.DAT", 171, 256, 4569, {4}},
    {ZagDecl, "DAT\\ZAGOLOVK.DAT", 89, 174, 809, {4}},
    {GruDecl, "DAT\\GRUP.DAT", 79, 164, 24, {4}},
    {SosDecl, "DAT\\SOST.DAT", 193, 278, 53, {8, 4, 4, 44}},
    {RezDecl, "DAT\\REZR.DAT", 300, 385, 811, {12, 8, 4, 4}},
    {ReeDecl, "DAT\\REZ1.DAT", 106, 191, 14, {4}},
};

TEST(TenFiles, LayoutsAgreeWithTheTable) {
  for (const Expected& e : kTen) {
    Layout l = files::Compile(e.decl());
    SCOPED_TRACE(e.name);
    EXPECT_EQ(l.decl.dos_name, e.name);
    EXPECT_EQ(static_cast<int>(l.Descriptors().size()), e.descriptors);
    EXPECT_EQ(static_cast<int>(l.first_slot), e.first_slot);
    EXPECT_EQ(l.record_length, e.record_length);
    // Must stop the test on a mismatch, since the loop below indexes key_lengths by the layout's
    // key count.
    ASSERT_EQ(l.keys.size(), e.key_lengths.size());
    for (std::size_t k = 0; k < l.keys.size(); ++k) {
      EXPECT_EQ(l.keys[k].length, e.key_lengths[k]);
      EXPECT_TRUE(l.keys[k].flags == 0x20 || l.keys[k].flags == 0x30);
    }
    EXPECT_EQ(l.decl.attributes, 0xA0);
  }
}

// Field offsets as the record tables give them.
TEST(TenFiles, FieldOffsets) {
  struct Case { files::FileDecl (*decl)(); const char* field; int offset; };
  const Case cases[] = {
      {UprDecl, "ZACH", 58}, {ZadDecl, "PCDM", 225}, {ZadDecl, "CHV", 1005}, {ZadDecl, "CF", 1155},
      {ZadDecl, "CB", 1165}, {ZadDecl, "KPR", 1175}, {PraDecl, "CF", 1524}, {PraDecl, "CB", 3044},
      {RezDecl, "PR1", 26},  {ReeDecl, "DATA", 5},   {SosDecl, "FIO", 8},
  };
  for (const Case& c : cases) {
    Layout l = files::Compile(c.decl());
    int i = l.FieldIndex(c.field);
    // A negative index would turn into a huge one in the cast below, so an unknown field name ends
    // the test here.
    ASSERT_GE(i, 0) << c.field;
    EXPECT_EQ(l.fields[static_cast<std::size_t>(i)].offset, c.offset) << l.decl.prefix << ":" << c.field;
  }
}

// The array descriptors, in the order of the array fields, read back from
// the end of the descriptor area.
TEST(TenFiles, ArrayDescriptors) {
  // The inner vectors are descriptor words. {1, 1, 780, 10, 78} is one dimension of 10 elements 78
  // bytes apart, 780 in total; {2, 2, 1520, 20, 76, 76, 1} is 20 rows 76 bytes apart with 76
  // columns of one byte.
  struct Case { files::FileDecl (*decl)(); std::vector<std::vector<int>> arrays; };
  const Case cases[] = {
      {ZadDecl, {{1, 1, 780, 10, 78}, {1, 1, 150, 10, 15}, {1, 1, 10, 10, 1}, {1, 1, 10, 10, 1}, {1, 1, 24, 6, 4}}},
      {PraDecl, {{1, 1, 1520, 20, 76}, {2, 2, 1520, 20, 76, 76, 1}, {2, 2, 1520, 20, 76, 76, 1}}},
      {ZagDecl, {{1, 1, 800, 20, 40}}},
      {RezDecl, {{1, 1, 10, 10, 1}, {1, 1, 780, 10, 78}}},
  };
  // Each descriptor is 16-bit words: dimensions, pairs, total size, then
  // (count, step) per dimension; the array descriptors close the area.
  for (const Case& c : cases) {
    Layout l = files::Compile(c.decl());
    std::vector<uint8_t> d = l.Descriptors();
    std::size_t at = d.size();
    // Steps back over all the arrays at once, two bytes a word. ZAD has five descriptors of five
    // words, so reading starts at 428 - 50 = 378.
    for (const auto& a : c.arrays) at -= a.size() * 2;
    for (const auto& a : c.arrays) {
      std::vector<int> got;
      for (std::size_t w = 0; w < a.size(); ++w)
        got.push_back(d[at + 2 * w] | d[at + 2 * w + 1] << 8);  // little-endian words
      EXPECT_EQ(got, a) << l.decl.prefix;
      at += a.size() * 2;
    }
  }
}

// Gives a test its own working directory with an empty DAT in it. As a member, machine_ exists
// before SetUp and lasts until after TearDown.
class TenFilesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/tenfiles_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(getcwd(old_, sizeof old_), old_);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ASSERT_EQ(mkdir("DAT", 0777), 0);
  }
  void TearDown() override {
    // Leaves the directory before it is removed, so that the process does not stay in a deleted
    // one.
    ASSERT_EQ(chdir(old_), 0);
    ASSERT_EQ(std::system(("rm -rf " + dir_).c_str()), 0);
  }
  pc::Headless machine_;
  std::string dir_;
  char old_[4096];
};

// Gives -1 when stat fails, which no expected size equals, so a missing file shows up as a wrong
// size.
off_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST_F(TenFilesOnDisk, CreatedEmptyWithTwoBlockKeyFiles) {
  files::DataFile* all[] = {&TEM, &PTE, &UPR, &ZAD, &PRA, &ZAG, &GRU, &SOS, &REZ, &REE};
  for (std::size_t i = 0; i < 10; ++i) {
    files::DataFile& f = *all[i];
    files::CREATE(f);
    ASSERT_EQ(files::ERRORCODE(), 0) << kTen[i].name;
    // With no record added, the file ends exactly where the first record slot would begin.
    EXPECT_EQ(SizeOf(files::NAME(f)), kTen[i].first_slot);
    for (std::size_t k = 0; k < kTen[i].key_lengths.size(); ++k)
      EXPECT_EQ(SizeOf(pc::HostPath(f.layout().KeyFileName(static_cast<int>(k)))), 1024);
    EXPECT_TRUE(files::CheckFiles(f).empty());
    files::CLOSE(f);
  }
}

TEST_F(TenFilesOnDisk, FieldsAndArraysThroughTheBuffers) {
  files::CREATE(ZAD);
  ZAD.ClearRecord();
  ZAD.KU = 7;
  ZAD.KZ = 70;
  ZAD.PCDM(1) = "первая"_cp;
  ZAD.PCDM(10) = "last";
  ZAD.KPR(6) = 1234;
  files::ADD(ZAD);
  ASSERT_EQ(files::ERRORCODE(), 0);
  // Wipes the buffer so that the values checked below can only have come from the file; KZ alone
  // is set again for the lookup.
  ZAD.ClearRecord();
  ZAD.KZ = 70;
  files::GET(ZAD, ZAD.ZADKA);
  ASSERT_EQ(files::ERRORCODE(), 0);
  EXPECT_EQ(ZAD.KU.get(), 7);
  EXPECT_EQ(ZAD.PCDM(1).str().substr(0, 6), std::string("первая"_cp));
  // The field is 78 characters wide: 4 typed and 74 blanks of padding.
  EXPECT_EQ(ZAD.PCDM(10).str(), "last" + std::string(74, ' '));
  EXPECT_EQ(ZAD.KPR(6).get(), 1234);
  EXPECT_THROW(ZAD.PCDM(11), std::out_of_range);
  PRA.ClearRecord();
  PRA.CF(2, 3) = 1;
  // CF begins at 1524 and both indexes count from 1, so (2, 3) lies one row of 76 and two columns
  // further on, at byte 1602.
  EXPECT_EQ(PRA.record()[1524 + 76 + 2], 1);
  files::CLOSE(ZAD);
}

TEST(TenFiles, AssigningOneFileFieldToAnotherCopiesTheValue) {
  // The record fields cannot be rebound: a = b copies b's value into a's
  // own buffer, and a goes on naming its own file's field.
  REZ.ClearRecord();
  UPR.ClearRecord();
  REZ.KU = 4711;
  UPR.KU = REZ.KU;
  EXPECT_EQ(UPR.KU.get(), 4711);
  REZ.KU = 5;
  EXPECT_EQ(UPR.KU.get(), 4711);
  REZ.PR1(2) = "ANSWER";
  ZAD.PCDM(3) = REZ.PR1(2);
  EXPECT_EQ(ZAD.PCDM(3).str().substr(0, 7), "ANSWER ");
  UPR.ClearRecord();
  EXPECT_EQ(UPR.KU.get(), 0);
  EXPECT_EQ(REZ.KU.get(), 5);
}

}  // namespace
}  // namespace data
