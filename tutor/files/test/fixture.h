// Test helpers: a fresh data directory as the current directory, the
// headless machine (a fake clock), and small declarations.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/dos_file.h"
#include "pc/headless.h"
#include "tutor/files/check.h"
#include "tutor/files/detail/coding.h"
#include "tutor/files/detail/stamp.h"
#include "tutor/files/fields.h"
#include "tutor/files/statements.h"

namespace files::test {

using namespace format;

// The tests name files relative to the current directory, which belongs to the whole process, so
// each test runs inside a directory of its own. A derived fixture that overrides SetUp has to call
// DirTest::SetUp before it touches a file.
class DirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // tmpfs where there is one: the statements flush every write.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/kvfiles_XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    // mkdtemp writes the final name over the X's in place, so it needs a writable buffer that ends
    // in a zero.
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    ASSERT_EQ(getcwd(old_, sizeof old_), old_);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ASSERT_EQ(mkdir("DAT", 0777), 0);
    LOCKWAIT();
    SetBuildBudget(std::size_t{64} << 20);
  }
  void TearDown() override {
    // A test that ended early on an assertion may have left a fault armed; it must not strike the
    // clean-up or the next test.
    pc::ClearDosFaults();
    SetBreakHandler(nullptr);
    LOCKWAIT();
    ASSERT_EQ(chdir(old_), 0);
    ASSERT_EQ(std::system(("rm -rf " + dir_).c_str()), 0);
  }
  pc::Headless machine_;
  std::string dir_;
  char old_[4096];
};

// A file that cannot be opened gives an empty vector, the same as a file of length 0.
inline std::vector<uint8_t> ReadBytes(const std::string& dos_name) {
  std::ifstream in(pc::HostPath(dos_name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& dos_name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(pc::HostPath(dos_name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bytes past the old end lengthen the file, and a gap before them is filled with zeros: 4 bytes at
// offset 8 of a 10-byte file make it 12 bytes long.
inline void Patch(const std::string& dos_name, std::size_t off, std::vector<uint8_t> bytes) {
  std::vector<uint8_t> all = ReadBytes(dos_name);
  if (all.size() < off + bytes.size()) all.resize(off + bytes.size());
  std::copy(bytes.begin(), bytes.end(), all.begin() + static_cast<std::ptrdiff_t>(off));
  WriteBytes(dos_name, all);
}

// A small file: N unique, G with repeats, S a text key with repeats.
inline FileDecl SmallDecl(uint16_t attributes = kAttrCreate | kAttrReclaim) {
  return {"TST", "DAT\\T.DAT", attributes,
          {{kLong, "N", 4}, {kLong, "G", 4}, {kString, "S", 10}},
          {{"TN", {"N"}, kKeyNocase}, {"TG", {"G"}, kKeyNocase | kKeyDup}, {"TS", {"S"}, kKeyNocase | kKeyDup}}};
}

// The members find their fields and keys by name, so another declaration passed in must still have
// all six.
struct Small : DataFile {
  explicit Small(FileDecl d = SmallDecl()) : DataFile(std::move(d)) {}
  LongField N{*this, "N"};
  LongField G{*this, "G"};
  StringField S{*this, "S"};
  Key TN{*this, "TN"};
  Key TG{*this, "TG"};
  Key TS{*this, "TS"};

  void Add(int32_t n, int32_t g, std::string_view s = "") {
    ClearRecord();
    N = n;
    G = g;
    S = s;
    ADD(*this);
  }
};

// The code SHARE posts, or 1000 + the code it halts with.
inline int ShareCode(DataFile& f) {
  try {
    SHARE(f);
    return ERRORCODE();
  } catch (const Halt& h) {
    // The 1000 keeps a halt apart from a posted code: halting with 36 gives 1036.
    return 1000 + h.code;
  }
}

inline uint32_t Header32(const std::string& dos_name, int off) {
  std::vector<uint8_t> b = ReadBytes(dos_name);
  return b.size() >= static_cast<std::size_t>(off) + 4 ? Get32(b.data() + off) : 0;
}

}  // namespace files::test
