// A workstation killed inside a DELETE after the slot and the header were
// written, before any key entry was removed (no key node was being written,
// so no mark is left): entries naming the deleted slot remain. The next
// ADD of that number must not be refused for them (the group list's Ins
// retried such an ADD for ever), and an ADD that reuses the slot must not
// leave them naming the new record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos_file.h"
#include "tutor/files/check.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"

namespace stress {
namespace {

using files::DataFile;
using files::ERRORCODE;

void SetPupil(DataFile& f, int kg, int kc) {
  f.ClearRecord();
  SetLong(f, "KG", kg);
  SetLong(f, "KC", kc);
  SetStr(f, "FIO", "PUPIL " + std::to_string(kc));
}

// Pupils 1..8 in groups 1 and 2 (odd and even numbers).
void MakePupils() {
  std::filesystem::create_directory("DAT");
  DataFile f(SostDecl());
  files::CREATE(f);
  ASSERT_EQ(ERRORCODE(), 0);
  for (int kc = 1; kc <= 8; ++kc) {
    SetPupil(f, 2 - kc % 2, kc);
    files::ADD(f);
    ASSERT_EQ(ERRORCODE(), 0);
  }
  files::CLOSE(f);
}

// A workstation deletes pupil `kc` and dies at the DELETE's third write:
// the first that touches a key file (the slot and the header come first).
void DeleteCutOffBeforeTheKeys(int kc) {
  Workstations ws;
  ws.Start([kc](Channel& ch) {
    DataFile f(SostDecl());
    files::SHARE(f);
    SetLong(f, "KC", kc);
    files::GET(f, files::Key(f, "SOSKC"));
    ch.Say("get " + std::to_string(ERRORCODE()));
    pc::InjectDosFault(3, pc::DosFault::kEio, true, pc::DosFaultCount::kWrites);
    try {
      files::DELETE(f);
    } catch (const files::Halt& h) {
      ch.Say("halt " + h.lines[1]);
      ::_exit(255);  // as killed: nothing closed, nothing flushed
    }
    return 0;
  });
  std::vector<Outcome> out = ws.Finish();
  ASSERT_EQ(out[0].exit_code, 255);
  ASSERT_EQ(out[0].lines.size(), 2u);
  EXPECT_EQ(out[0].lines[0], "get 0");
  EXPECT_NE(out[0].lines[1].find("SOST.K01"), std::string::npos) << out[0].lines[1];
}

// The pupils of group kg as the pupil list reads them: SET on S1 at the
// group, then NEXT while the group lasts.
std::vector<int> PupilsOfGroup(DataFile& f, int kg) {
  std::vector<int> out;
  files::Key s1(f, "S1");
  f.ClearRecord();
  SetLong(f, "KG", kg);
  files::SET(s1, s1);
  for (;;) {
    files::NEXT(f);
    if (ERRORCODE() != 0 || Long(f, "KG") != kg) break;
    out.push_back(Long(f, "KC"));
  }
  return out;
}

class InterruptedDelete : public ::testing::Test {
 protected:
  void SetUp() override {
    MakePupils();
    DeleteCutOffBeforeTheKeys(8);
    // The state the recipe describes: slot deleted, its entries still there.
    std::vector<std::string> left = files::CheckFiles(DataFile(SostDecl()).layout());
    ASSERT_EQ(left.size(), 4u);
    for (const std::string& line : left)
      EXPECT_NE(line.find("0 missing, 1 without a live record"), std::string::npos) << line;
    files::SHARE(f);
    ASSERT_EQ(ERRORCODE(), 0);
  }
  pc::Headless machine;
  TempDir dir;
  DataFile f{SostDecl()};
};

TEST_F(InterruptedDelete, TheSameNumberIsAddedAgain) {
  SetPupil(f, 2, 8);
  files::ADD(f);
  EXPECT_EQ(ERRORCODE(), 0) << "the entry of the deleted pupil counted as a repeat";
  EXPECT_EQ(files::POINTER(f), 8u) << "the deleted slot is reused";
  EXPECT_EQ(PupilsOfGroup(f, 2), (std::vector<int>{2, 4, 6, 8}));
  files::CLOSE(f);
  EXPECT_EQ(files::CheckFiles(f), std::vector<std::string>{});
}

TEST_F(InterruptedDelete, AnotherPupilInTheReusedSlotLeavesNoEntryOfTheOldOne) {
  SetPupil(f, 1, 9);
  files::ADD(f);
  ASSERT_EQ(ERRORCODE(), 0);
  ASSERT_EQ(files::POINTER(f), 8u);
  // Pupil 8 of group 2 is gone from every key: none of them leads to the
  // new pupil 9 of group 1.
  SetLong(f, "KC", 8);
  files::GET(f, files::Key(f, "SOSKC"));
  EXPECT_EQ(ERRORCODE(), files::kNotFound);
  EXPECT_EQ(PupilsOfGroup(f, 2), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(PupilsOfGroup(f, 1), (std::vector<int>{1, 3, 5, 7, 9}));
  files::CLOSE(f);
  EXPECT_EQ(files::CheckFiles(f), std::vector<std::string>{});
}

TEST_F(InterruptedDelete, APutToTheDeletedNumberIsNotRefused) {
  SetLong(f, "KC", 6);
  files::GET(f, files::Key(f, "SOSKC"));
  ASSERT_EQ(ERRORCODE(), 0);
  SetLong(f, "KC", 8);
  files::PUT(f);
  EXPECT_EQ(ERRORCODE(), 0);
  SetLong(f, "KC", 8);
  files::GET(f, files::Key(f, "SOSKC"));
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(files::POINTER(f), 6u);
  // Its unique keys no longer name the deleted slot; the keys with
  // duplicates are as the DELETE left them, which readers pass by.
  files::CLOSE(f);
  for (const std::string& line : files::CheckFiles(f)) {
    EXPECT_EQ(line.find("K01"), std::string::npos) << line;
    EXPECT_EQ(line.find("K03"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace stress
