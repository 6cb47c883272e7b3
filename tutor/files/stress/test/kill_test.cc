// kill -9 at random moments while several workstations ADD and PUT on one
// shared file. Each workstation says through its pipe what every statement
// returned; a statement that returned is acknowledged. A workstation killed
// among its key writes leaves a mark that the next one to use the key
// repairs, so no workstation halts and each round opens the file as it is.
// Afterwards the files may hold at most the traces of statements cut off
// outside their key writes (key entries missing or left over), which a
// BUILD repairs: after it every check passes and every acknowledged record
// is there, at least at the version last acknowledged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>

#include "tutor/files/check.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"

namespace stress {
namespace {

using files::DataFile;
using files::ERRORCODE;

// Pupil numbers of incarnation s are s * 100000 + i; only that process
// touches them, so their versions only grow.
int Kc(int s, int i) { return s * 100000 + i; }
std::string Fio(int s, int i, int v) {
  return "S" + std::to_string(s) + " N" + std::to_string(i) + " V" + std::to_string(v);
}

void Stream(Channel& ch, int s);

// A halt ends the process as it ends KV; none is expected.
int Station(Channel& ch, int s) {
  try {
    Stream(ch, s);
  } catch (const files::Halt& h) {
    ch.Say("halt " + h.lines[1] + " " + h.lines[2]);
    ::_exit(255);
  }
  return 0;
}

void Stream(Channel& ch, int s) {
  DataFile f(SostDecl());
  files::SHARE(f);
  if (ERRORCODE() != 0) return ch.Say("share " + std::to_string(ERRORCODE()));
  files::Key by_kc(f, "SOSKC");
  std::map<int, int> version;
  for (int i = 1;; ++i) {
    f.ClearRecord();
    SetLong(f, "KG", i % 5 + 1);
    SetLong(f, "KC", Kc(s, i));
    SetStr(f, "FIO", Fio(s, i, 0));
    files::ADD(f);
    if (ERRORCODE() != 0) {
      ch.Say("add-code " + std::to_string(ERRORCODE()));
      continue;
    }
    ch.Say("add " + std::to_string(Kc(s, i)));
    version[i] = 0;
    if (i % 3 == 0) {
      int j = i / 2;
      if (!version.count(j)) continue;
      f.ClearRecord();
      SetLong(f, "KC", Kc(s, j));
      files::GET(f, by_kc);
      if (ERRORCODE() != 0) {
        ch.Say("get-code " + std::to_string(ERRORCODE()));
        continue;
      }
      int v = version[j] + 1;
      SetStr(f, "FIO", Fio(s, j, v));
      files::PUT(f);
      if (ERRORCODE() != 0) {
        ch.Say("put-code " + std::to_string(ERRORCODE()));
        continue;
      }
      version[j] = v;
      ch.Say("put " + std::to_string(Kc(s, j)) + " " + std::to_string(v));
    }
  }
}

TEST(KillNine, AcknowledgedRecordsSurviveAndBuildRepairsTheRest) {
  pc::Headless machine;
  TempDir dir;
  std::filesystem::create_directory("DAT");
  {
    DataFile f(SostDecl());
    files::CREATE(f);
    ASSERT_EQ(ERRORCODE(), 0);
    files::CLOSE(f);
  }
  constexpr int kRounds = 6, kStations = 3;
  std::mt19937 rng(20261221);
  std::uniform_int_distribution<int> pause_ms(15, 90);

  std::map<int, int> acked;  // pupil number -> last acknowledged version
  int incarnation = 0;
  for (int round = 0; round < kRounds; ++round) {
    Workstations ws;
    std::vector<int> ids, who;
    for (int k = 0; k < kStations; ++k) {
      int s = ++incarnation;
      ids.push_back(ws.Start([s](Channel& ch) { return Station(ch, s); }));
      who.push_back(s);
    }
    for (int id : ids) {
      ws.Pump(pause_ms(rng));
      ws.Kill(id);
    }
    auto out = ws.Finish();
    for (size_t k = 0; k < out.size(); ++k) {
      // Killed by us: neither a halt nor a crash.
      EXPECT_EQ(out[k].signal, SIGKILL)
          << "station " << who[k] << " ended with code " << out[k].exit_code << ", signal "
          << out[k].signal << (out[k].lines.empty() ? "" : ": " + out[k].lines.back());
      for (const auto& line : out[k].lines) {
        int kc = 0, v = 0;
        if (std::sscanf(line.c_str(), "add %d", &kc) == 1) {
          EXPECT_FALSE(acked.count(kc)) << "pupil " << kc << " added twice";
          acked[kc] = 0;
        } else if (std::sscanf(line.c_str(), "put %d %d", &kc, &v) == 2) {
          acked[kc] = v;
        } else {
          ADD_FAILURE() << "station " << who[k] << ": " << line;
        }
      }
    }
  }
  ASSERT_GT(acked.size(), 20u) << "the stations hardly ran";

  // What the kills left, as the checks see it.
  std::vector<std::string> left;
  try {
    DataFile probe(SostDecl());
    files::OPEN(probe);
    if (ERRORCODE() != 0) left.push_back("OPEN posts " + std::to_string(ERRORCODE()));
    files::CLOSE(probe);
  } catch (const files::Halt& h) {
    left.push_back("OPEN halts: " + h.lines[1] + " " + h.lines[2]);
  }
  auto checks = files::CheckFiles(DataFile(SostDecl()).layout());
  left.insert(left.end(), checks.begin(), checks.end());
  std::cout << "  " << acked.size() << " pupils acknowledged by " << incarnation << " workstations\n";
  for (const auto& l : left) {
    std::cout << "  after the kills: " << l << "\n";
    EXPECT_NE(l.find("entries disagree with the records"), std::string::npos) << l;
  }

  DataFile f(SostDecl());
  files::BUILD(f);
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(files::CheckFiles(f), std::vector<std::string>{});
  EXPECT_EQ(Audit(f), std::vector<std::string>{});

  // Every acknowledged pupil once, at its acknowledged version or later
  // (a PUT killed after writing the record but before it returned); beyond
  // them at most one unacknowledged ADD per killed workstation.
  std::map<int, std::string> stored;
  files::SET(f);
  for (;;) {
    files::NEXT(f);
    if (ERRORCODE() != 0) break;
    int kc = Long(f, "KC");
    EXPECT_FALSE(stored.count(kc)) << "pupil " << kc << " stored twice";
    stored[kc] = Str(f, "FIO");
  }
  int unacknowledged = 0;
  for (const auto& [kc, fio] : stored)
    if (!acked.count(kc)) ++unacknowledged;
  EXPECT_LE(unacknowledged, incarnation);
  for (const auto& [kc, v] : acked) {
    auto it = stored.find(kc);
    ASSERT_NE(it, stored.end()) << "acknowledged pupil " << kc << " lost";
    int s = kc / 100000, i = kc % 100000, got_v = -1;
    std::string prefix = "S" + std::to_string(s) + " N" + std::to_string(i) + " V";
    ASSERT_EQ(it->second.compare(0, prefix.size(), prefix), 0) << it->second;
    got_v = std::stoi(it->second.substr(prefix.size()));
    EXPECT_GE(got_v, v) << "pupil " << kc << " lost an acknowledged PUT";
    EXPECT_LE(got_v, v + 1) << "pupil " << kc;
  }
  files::CLOSE(f);
}

}  // namespace
}  // namespace stress
