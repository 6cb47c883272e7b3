// The review on several workstations, each a process of its own on one DAT:
// two reviews of two pupils at the same moment, and a review while another
// workstation stores credit-test results and deletes them all.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/headless.h"
#include "pc/video.h"
#include "pc/keys.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/files/stress/workstations.h"
#include "tutor/results/results_review.h"
#include "tutor/screen/screen.h"

namespace results {
namespace {

using pc::key::kDown;
using pc::key::kEnter;

std::vector<files::DataFile*> TenFiles() {
  return {&data::TEM, &data::PTE, &data::UPR, &data::ZAD, &data::PRA,
          &data::ZAG, &data::GRU, &data::SOS, &data::REZ, &data::REE};
}

void AddResult(int32_t kc, int32_t ku, int32_t kz, int verdict) {
  data::REZ.ClearRecord();
  data::REZ.KC = kc;
  data::REZ.KU = ku;
  data::REZ.KZ = kz;
  data::REZ.DATA = 5031996;
  data::REZ.REZ(1) = static_cast<uint8_t>(verdict);
  files::ADD(data::REZ);
}

// Topic 1 with sub-topic 11 (exercises 101 to 106), group 1 with pupils 7
// and 8; the files closed again, so that each workstation opens its own.
void MakeDat() {
  std::filesystem::create_directory("DAT");
  for (files::DataFile* f : TenFiles()) {
    files::CREATE(*f);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  data::TEM.ClearRecord();
  data::TEM.KT = 1;
  data::TEM.TNAZ = "TOPIC";  // a list line without a name could not carry the bar
  files::ADD(data::TEM);
  data::PTE.ClearRecord();
  data::PTE.KT = 1;
  data::PTE.KP = 11;
  data::PTE.PNAZ = "SUBTOPIC";
  files::ADD(data::PTE);
  for (int ku = 101; ku <= 106; ++ku) {
    data::UPR.ClearRecord();
    data::UPR.KP = 11;
    data::UPR.KU = ku;
    data::UPR.UNAZ = "EXERCISE " + std::to_string(ku);
    data::UPR.ZACH = 1;
    files::ADD(data::UPR);
  }
  data::GRU.ClearRecord();
  data::GRU.KG = 1;
  data::GRU.GR = "5A";
  files::ADD(data::GRU);
  for (int kc : {7, 8}) {
    data::SOS.ClearRecord();
    data::SOS.KG = 1;
    data::SOS.KC = kc;
    data::SOS.FIO = "PUPIL " + std::to_string(kc);
    files::ADD(data::SOS);
  }
  ASSERT_EQ(files::ERRORCODE(), 0);
}

void CloseAll() {
  for (files::DataFile* f : TenFiles()) files::CLOSE(*f);
}

// Thrown at the summary's first key wait, once its lines are read.
struct Seen {};

// One review on this workstation's headless machine: pupil `pupil_line` of
// group 1, topic 1, sub-topic 11; the summary's lines as "name|verdict".
std::vector<std::string> ReviewOnce(pc::Headless& h, int pupil_line) {
  data::ResetProgramState();
  screen::ResetState();
  h.keyboard.keys.clear();
  h.keyboard.Push(kEnter);
  for (int i = 1; i < pupil_line; ++i) h.keyboard.Push(kDown);
  h.keyboard.Push({kEnter, kEnter, kEnter});
  std::vector<std::string> lines;
  h.keyboard.on_idle = [&] {
    for (int r = 9; r <= 12; ++r) {
      std::string name = h.Text(r, 19, 50);
      name.erase(name.find_last_not_of(' ') + 1);
      if (name.empty()) continue;
      name += '|';
      name += h.Text(r, 71, 7);  // the verdict
      lines.push_back(name);
    }
    throw Seen{};
  };
  try {
    RZAC();
  } catch (const Seen&) {
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : ", ") + l;
  return out.empty() ? "(none)" : out;
}

int OpenAll(stress::Channel& ch) {
  for (files::DataFile* f : TenFiles()) {
    files::SHARE(*f);
    if (files::ERRORCODE() != 0) {
      ch.Say("SHARE " + files::NAME(*f) + " " + std::to_string(files::ERRORCODE()));
      return 1;
    }
  }
  return 0;
}

// Each workstation draws on a headless screen of its own. The video memory
// is a shared mapping made on first use and handed on through the
// environment: so the test's own process never touches the screen (its
// machine is a RealMachine), and each workstation makes its own.
class ReviewWorkstations : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv(pc::kVideoFdEnv); }
  stress::TempDir dir;
};

TEST_F(ReviewWorkstations, TwoReviewsAtOnceEachShowItsOwnSummary) {
  {
    stress::RealMachine machine;
    MakeDat();
    // Pupil 7: 101 passed, 103 and 105 not; pupil 8: 102, 104 and 106 passed.
    for (int kz = 1; kz <= 3; ++kz) {
      AddResult(7, 101, kz, 1);
      AddResult(7, 103, kz, 0);
      AddResult(7, 105, kz, 0);
      for (int ku : {102, 104, 106}) AddResult(8, ku, kz, 1);
    }
    CloseAll();
  }
  const std::vector<std::vector<std::string>> expected = {
      {"EXERCISE 101|ЗАЧТЕНО", "EXERCISE 103|НЕЗАЧЕТ", "EXERCISE 105|НЕЗАЧЕТ"},
      {"EXERCISE 102|ЗАЧТЕНО", "EXERCISE 104|ЗАЧТЕНО", "EXERCISE 106|ЗАЧТЕНО"}};
  constexpr int kRounds = 100;
  stress::Barrier round(2);
  stress::Workstations ws;
  for (int s = 0; s < 2; ++s) {
    ws.Start([&, s](stress::Channel& ch) {
      pc::Headless h;
      if (OpenAll(ch) != 0) return 1;
      int wrong = 0;
      for (int r = 0; r < kRounds; ++r) {
        if (!round.Wait()) return 2;
        const std::vector<std::string> lines = ReviewOnce(h, s + 1);
        if (lines != expected[static_cast<std::size_t>(s)]) {
          ++wrong;
          ch.Say("round " + std::to_string(r) + ": " + Joined(lines));
        }
      }
      CloseAll();
      return wrong == 0 ? 0 : 3;
    });
  }
  const std::vector<stress::Outcome> out = ws.Finish(120000);
  for (int s = 0; s < 2; ++s) {
    EXPECT_TRUE(out[static_cast<std::size_t>(s)].exited) << s;
    EXPECT_EQ(out[static_cast<std::size_t>(s)].exit_code, 0) << s;
    for (const std::string& line : out[static_cast<std::size_t>(s)].lines) ADD_FAILURE() << "workstation " << s << " " << line;
  }
  // REE holds one whole summary: the last review's, of either pupil.
  stress::RealMachine machine;
  files::OPEN(data::REE);
  ASSERT_EQ(files::ERRORCODE(), 0);
  std::vector<int> stored;
  files::SET(data::REE.KUK);
  for (;;) {
    files::NEXT(data::REE);
    if (files::ERRORCODE() != 0) break;
    stored.push_back(data::REE.KU);
  }
  files::CLOSE(data::REE);
  EXPECT_TRUE(stored == (std::vector<int>{101, 103, 105}) || stored == (std::vector<int>{102, 104, 106}))
      << stored.size();
}

TEST_F(ReviewWorkstations, AReviewWhileAnotherWorkstationStoresAndDeletesResults) {
  {
    stress::RealMachine machine;
    MakeDat();
    CloseAll();
  }
  // The writer stores wrong results of pupil 7 in 101 to 104, a credit
  // test at a time (each result read by its key and rewritten or added),
  // and now and then deletes all results. Every row a review shows must
  // then be "НЕЗАЧЕТ": an exercise whose results went between the two
  // passes of the summary would count 0 results and pass.
  constexpr int kRounds = 100;
  stress::Barrier start(2);
  stress::Workstations ws;
  const int writer = ws.Start([&](stress::Channel& ch) {
    pc::Headless h;
    if (OpenAll(ch) != 0) return 1;
    if (!start.Wait()) return 2;
    for (int pass = 0;; ++pass) {
      if (pass % 3 == 0) files::EMPTY(data::REZ);
      for (int ku = 101; ku <= 104; ++ku)
        for (int kz = 1; kz <= 3; ++kz) {
          data::REZ.ClearRecord();
          data::REZ.KC = 7;
          data::REZ.KU = ku;
          data::REZ.KZ = kz;
          files::GET(data::REZ, data::REZ.UZK);
          const bool found = files::ERRORCODE() == 0;
          if (!found) {
            data::REZ.KC = 7;
            data::REZ.KU = ku;
            data::REZ.KZ = kz;
          }
          data::REZ.DATA = 5031996;
          data::REZ.REZ(1) = 0;
          if (found) {
            files::PUT(data::REZ);
          } else {
            files::ADD(data::REZ);
          }
        }
    }
  });
  ws.Start([&](stress::Channel& ch) {
    pc::Headless h;
    if (OpenAll(ch) != 0) return 1;
    if (!start.Wait()) return 2;
    int bad = 0, rows = 0;
    for (int r = 0; r < kRounds; ++r) {
      const std::vector<std::string> lines = ReviewOnce(h, 1);
      std::vector<std::string> sorted = lines;
      std::sort(sorted.begin(), sorted.end());
      bool good = sorted == lines && std::adjacent_find(lines.begin(), lines.end()) == lines.end();
      for (const std::string& l : lines) good = good && l.find("|НЕЗАЧЕТ") != std::string::npos;
      rows += static_cast<int>(lines.size());
      if (!good) {
        ++bad;
        ch.Say("round " + std::to_string(r) + ": " + Joined(lines));
      }
    }
    ch.Say("rows " + std::to_string(rows));
    CloseAll();
    return bad == 0 ? 0 : 3;
  });
  // The reviewer's rounds first; then the writer is stopped.
  for (int waited = 0; waited < 120000; waited += 50) {
    ws.Pump(50);
    const auto& said = ws.Lines(1);
    if (!said.empty() && said.back().rfind("rows ", 0) == 0) break;
  }
  ws.Kill(writer);
  const std::vector<stress::Outcome> out = ws.Finish(60000);
  EXPECT_EQ(out[0].signal, SIGKILL) << "the writer ran to the end: " << out[0].exit_code;
  EXPECT_EQ(out[1].exit_code, 0);
  ASSERT_FALSE(out[1].lines.empty());
  for (std::size_t i = 0; i + 1 < out[1].lines.size(); ++i) ADD_FAILURE() << out[1].lines[i];
  EXPECT_NE(out[1].lines.back(), "rows 0") << "the reviews saw the writer's results";
}

}  // namespace
}  // namespace results
