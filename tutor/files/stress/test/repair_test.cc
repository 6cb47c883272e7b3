// A workstation dies at each write of an ADD that splits a key node, while
// two others have the file open and work on it. The two go on: the first
// of them to use a key after the death finds the dead writer's mark under
// the header lock, rebuilds the keys and goes on; the other follows to the
// new key files. Nothing acknowledged is lost, the dead workstation starts
// again as usual, and the checker finds the files sound (where the death
// fell outside the key writes, at most without the entries of the record
// that was never acknowledged).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pc/dos_file.h"
#include "tutor/files/check.h"
#include "tutor/files/detail/format.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"

namespace stress {
namespace {

namespace fs = std::filesystem;
using files::DataFile;
using files::ERRORCODE;

constexpr int kPupils = 41;  // fills the one leaf of SOST.K01 (41 entries)

std::string Fio(int kc, int v) { return "P" + std::to_string(kc) + " V" + std::to_string(v); }

void SetPupil(DataFile& f, int kg, int kc, int v) {
  f.ClearRecord();
  SetLong(f, "KG", kg);
  SetLong(f, "KC", kc);
  SetStr(f, "FIO", Fio(kc, v));
}

// Statements of a working workstation, each said when it returns: "add kc"
// and "put kc v". Workstation s owns pupils s, s + 2, ... of the first 41
// and adds pupils s * 1000 + i in group s + 1.
void Work(Channel& ch, DataFile& f, int s, int round) {
  files::Key by_kc(f, "SOSKC");
  for (int kc = s; kc <= kPupils; kc += 2 * (round + 1)) {
    f.ClearRecord();
    SetLong(f, "KC", kc);
    files::GET(f, by_kc);
    if (ERRORCODE() != 0) return ch.Say("get " + std::to_string(kc) + " " + std::to_string(ERRORCODE()));
    SetStr(f, "FIO", Fio(kc, round + 1));
    files::PUT(f);
    if (ERRORCODE() != 0) return ch.Say("put-code " + std::to_string(ERRORCODE()));
    ch.Say("put " + std::to_string(kc) + " " + std::to_string(round + 1));
  }
  for (int i = 1; i <= 3; ++i) {
    const int kc = s * 1000 + round * 10 + i;
    SetPupil(f, s + 1, kc, 0);
    files::ADD(f);
    if (ERRORCODE() != 0) return ch.Say("add-code " + std::to_string(ERRORCODE()));
    ch.Say("add " + std::to_string(kc));
  }
}

std::vector<std::string> KeyFiles() {
  std::vector<std::string> out;
  for (int k = 1; k <= 4; ++k) out.push_back("DAT/SOST.K0" + std::to_string(k));
  return out;
}

class KeyRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("DAT");
    DataFile f(SostDecl());
    files::CREATE(f);
    ASSERT_EQ(ERRORCODE(), 0);
    for (int kc = 1; kc <= kPupils; ++kc) {
      SetPupil(f, 1, kc, 0);
      files::ADD(f);
      ASSERT_EQ(ERRORCODE(), 0);
    }
    files::CLOSE(f);
    for (const auto& e : fs::directory_iterator("DAT")) fresh_[e.path().string()] = FileBytes(e.path().string());
  }
  void Restore() {
    for (const auto& e : fs::directory_iterator("DAT")) fs::remove(e.path());
    for (const auto& [path, bytes] : fresh_) {
      std::FILE* out = std::fopen(path.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
  }
  pc::Headless machine;
  TempDir dir;
  std::map<std::string, std::string> fresh_;
};

TEST_F(KeyRepair, OthersRepairTheKeysOfAWorkstationThatDiedInASplitAndGoOn) {
  int marked = 0;
  bool completed = false;
  for (uint64_t k = 1; !completed && k < 60; ++k) {
    SCOPED_TRACE("died at write " + std::to_string(k));
    Restore();
    Barrier ready(3), after(3);
    Workstations working, dying;
    for (int s = 1; s <= 2; ++s) {
      working.Start([&, s](Channel& ch) {
        DataFile f(SostDecl());
        files::SHARE(f);
        if (ERRORCODE() != 0) return ch.Say("share " + std::to_string(ERRORCODE())), 1;
        try {
          Work(ch, f, s, 0);  // nodes and headers kept in memory from here
          ready.Wait();
          after.Wait();  // the third workstation has died
          Work(ch, f, s, 1);
          files::CLOSE(f);
        } catch (const files::Halt& h) {
          ch.Say("halt " + h.lines[1] + " " + h.lines[2]);
          return 255;
        }
        return 0;
      });
    }
    dying.Start([&, k](Channel& ch) {
      DataFile f(SostDecl());
      files::SHARE(f);
      if (ERRORCODE() != 0) return ch.Say("share " + std::to_string(ERRORCODE())), 1;
      ready.Wait();
      pc::InjectDosFault(k, pc::DosFault::kEio, true, pc::DosFaultCount::kWrites);
      SetPupil(f, 1, kPupils + 1, 0);  // splits the leaf of K01 and adds a root
      try {
        files::ADD(f);
      } catch (const files::Halt&) {
        ::_exit(255);  // as killed: nothing closed, nothing flushed
      }
      if (ERRORCODE() == 0) ch.Say("add " + std::to_string(kPupils + 1));
      ::_exit(0);
    });
    std::vector<Outcome> died = dying.Finish();
    ASSERT_TRUE(died[0].exited);
    ASSERT_TRUE(died[0].exit_code == 0 || died[0].exit_code == 255) << died[0].exit_code;
    completed = died[0].exit_code == 0;
    bool mark = false;
    for (const std::string& key : KeyFiles()) mark = mark || FileBytes(key).at(files::format::kKhMark) != 0;
    marked += mark;
    ASSERT_TRUE(after.Wait());
    std::vector<Outcome> out = working.Finish();

    // The dead workstation starts again as usual.
    Workstations restarted;
    restarted.Start([](Channel& ch) {
      DataFile f(SostDecl());
      files::SHARE(f);
      ch.Say("share " + std::to_string(ERRORCODE()));
      SetPupil(f, 1, kPupils + 2, 0);
      files::ADD(f);
      if (ERRORCODE() == 0) ch.Say("add " + std::to_string(kPupils + 2));
      files::CLOSE(f);
      return 0;
    });
    std::vector<Outcome> again = restarted.Finish();
    EXPECT_EQ(again[0].exit_code, 0);
    EXPECT_EQ(again[0].lines, (std::vector<std::string>{"share 0", "add " + std::to_string(kPupils + 2)}));

    std::map<int, int> acked;  // pupil -> version
    for (int kc = 1; kc <= kPupils; ++kc) acked[kc] = 0;
    out.push_back(died[0]);
    out.push_back(again[0]);
    for (const Outcome& o : out) {
      EXPECT_TRUE(o.exited && (o.exit_code == 0 || &o == &out[2])) << o.exit_code;
      for (const std::string& line : o.lines) {
        int kc = 0, v = 0;
        if (std::sscanf(line.c_str(), "put %d %d", &kc, &v) == 2) acked[kc] = v;
        else if (std::sscanf(line.c_str(), "add %d", &kc) == 1) acked[kc] = 0;
        else if (line != "share 0") ADD_FAILURE() << line;
      }
    }
    EXPECT_EQ(acked.size(), kPupils + 2u * 6 + 1 + (completed ? 1 : 0));

    for (const std::string& key : KeyFiles()) EXPECT_EQ(FileBytes(key).at(files::format::kKhMark), 0) << key;
    std::vector<std::string> checks = files::CheckFiles(DataFile(SostDecl()).layout());
    if (mark || completed) {
      EXPECT_EQ(checks, std::vector<std::string>{});
    } else {
      for (const std::string& line : checks)
        EXPECT_NE(line.find("entries disagree with the records: 1 missing, 0 without"), std::string::npos) << line;
    }
    DataFile f(SostDecl());
    files::OPEN(f);
    ASSERT_EQ(ERRORCODE(), 0);
    files::Key by_kc(f, "SOSKC");
    for (const auto& [kc, v] : acked) {
      f.ClearRecord();
      SetLong(f, "KC", kc);
      files::GET(f, by_kc);
      EXPECT_EQ(ERRORCODE(), 0) << "acknowledged pupil " << kc << " lost";
      if (ERRORCODE() == 0) {
        EXPECT_EQ(Str(f, "FIO").substr(0, Fio(kc, v).size()), Fio(kc, v));
      }
    }
    files::CLOSE(f);
  }
  EXPECT_TRUE(completed) << "the ADD never got through";
  EXPECT_GE(marked, 6) << "too few deaths among the key node writes";
}

}  // namespace
}  // namespace stress
