// CREATE cut off at each of its operations by a full disk (or a failing
// one): the data file and its key files are made complete under names of
// their own and renamed into place, so what is left is no file at all, or
// the old file whole, or the new one whole; never a file cut short, and no
// file of its own left behind. The next CREATE then works.
#include <filesystem>

#include "pc/test/case_print.h"
#include "tutor/files/test/fixture.h"

namespace files::test {
namespace {

const char* const kNames[] = {"DAT\\T.DAT", "DAT\\T.K01", "DAT\\T.K02", "DAT\\T.K03"};

std::vector<std::string> DirectoryListing() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("DAT")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct CreateCase {
  const char* name;
  pc::DosFault fault;
  bool replacing;  // an older T.DAT with records is there
};

void PrintTo(const CreateCase& c, std::ostream* os) {
  *os << c.name << ": " << pc::test::FaultName(c.fault)
      << (c.replacing ? ", replacing a file" : "");
}

class CreateCutOff : public DirTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateCutOff, LeavesNoFileOrAWholeOne) {
  const CreateCase c = GetParam();
  std::vector<std::vector<uint8_t>> old_files;
  if (c.replacing) {
    Small f;
    CREATE(f);
    for (int i = 1; i <= 100; ++i) f.Add(i, i % 3, "old");
    CLOSE(f);
    for (const char* n : kNames) old_files.push_back(ReadBytes(n));
  }
  const std::vector<std::string> before = DirectoryListing();
  bool completed = false;
  int cut = 0;
  for (uint64_t k = 1; !completed && k < 100; ++k) {
    SCOPED_TRACE("fault at operation " + std::to_string(k));
    for (const std::string& n : DirectoryListing()) std::filesystem::remove(std::filesystem::path("DAT") / n);
    if (c.replacing)
      for (std::size_t i = 0; i < 4; ++i) WriteBytes(kNames[i], old_files[i]);
    Small f;
    pc::InjectDosFault(k, c.fault, true);
    try {
      CREATE(f);
      completed = ERRORCODE() == 0;
    } catch (const Halt&) {
      ++cut;
    }
    pc::ClearDosFaults();
    if (f.is_open()) CLOSE(f);
    const std::vector<std::string> now = DirectoryListing();
    for (const std::string& n : now) EXPECT_EQ(n.find('$'), std::string::npos) << n << " left behind";
    if (!pc::DosExists(kNames[0])) {
      // Cut off before the data file was in place: the next start creates it.
      SHARE(f);
      EXPECT_EQ(ERRORCODE(), 2);
    } else if (c.replacing && ReadBytes(kNames[0]) == old_files[0]) {
      EXPECT_EQ(now, before);
      for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(ReadBytes(kNames[i]), old_files[i]) << kNames[i];
      continue;
    } else {
      // The new file, whole (the opening that ends CREATE may have been
      // cut off after it): header and descriptors, no records.
      EXPECT_EQ(ReadBytes(kNames[0]).size(), f.layout().first_slot);
      for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(ReadBytes(kNames[i]).size(), 2u * kBlockSize) << kNames[i];
    }
    if (!completed) {
      CREATE(f);
      ASSERT_EQ(ERRORCODE(), 0);
      CLOSE(f);
    }
    EXPECT_EQ(CheckFiles(f), std::vector<std::string>{});
    SHARE(f);
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(RECORDS(f), 0u);
    f.Add(1, 1, "new");
    EXPECT_EQ(ERRORCODE(), 0);
    CLOSE(f);
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(cut, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CreateCutOff,
    ::testing::Values(CreateCase{"DiskFull", pc::DosFault::kEnospc, false},
                      CreateCase{"ShortWrite", pc::DosFault::kShortWrite, false},
                      CreateCase{"DiskFullReplacing", pc::DosFault::kEnospc, true},
                      CreateCase{"FailingDiskReplacing", pc::DosFault::kEio, true}),
    pc::test::CaseName());

}  // namespace
}  // namespace files::test
