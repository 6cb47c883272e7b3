// A temporary DAT with all ten files shared, as on a network, the headless
// machine and the screen at each key wait: the ground of the review tests.
#pragma once

#include <string>
#include <vector>

#include "pc/cp866.h"
#include "tutor/data/files.h"
#include "tutor/files/statements.h"
#include "tutor/lists/test/list_fixture.h"

namespace results::testing {

using lists::testing::Padded;
using lists::testing::Snapshot;

// One stored task result: verdict bytes 1.. (the rest 0) and pupil's lines
// 1.. (UTF-8, the rest blank).
struct Result {
  int32_t kc, ku, kz;
  std::vector<int> verdicts;
  std::vector<std::string> lines = {};
  int32_t date = 5031996;
};

// The verdicts of a marking task: categories 1.. as given, 10 for the rest
// of the nine, and 111 in element 10.
inline std::vector<int> Marking(std::vector<int> categories) {
  categories.resize(9, 10);
  categories.push_back(111);
  return categories;
}

class ResultsFixture : public lists::testing::ListFixture {
 protected:
  void SetUp() override {
    ListFixture::SetUp();
    for (files::DataFile* f : Extra()) {
      files::CREATE(*f);
      ASSERT_EQ(files::ERRORCODE(), 0);
    }
    for (files::DataFile* f : All()) {
      files::CLOSE(*f);
      files::SHARE(*f);
      ASSERT_EQ(files::ERRORCODE(), 0);
      f->ClearRecord();
    }
  }
  void TearDown() override {
    for (files::DataFile* f : Extra()) files::CLOSE(*f);
    ListFixture::TearDown();
  }

  static std::vector<files::DataFile*> Extra() { return {&data::GRU, &data::ZAD, &data::PRA, &data::REZ, &data::REE}; }
  static std::vector<files::DataFile*> All() {
    std::vector<files::DataFile*> all = Files();
    for (files::DataFile* f : Extra()) all.push_back(f);
    return all;
  }

  static void AddGroup(int32_t kg, const std::string& utf8) {
    data::GRU.ClearRecord();
    data::GRU.KG = kg;
    data::GRU.GR = pc::ToCp866(utf8);
    files::ADD(data::GRU);
    EXPECT_EQ(files::ERRORCODE(), 0);
  }
  static void AddPupil(int32_t kg, int32_t kc, const std::string& utf8) {
    data::SOS.ClearRecord();
    data::SOS.KG = kg;
    data::SOS.KC = kc;
    data::SOS.FIO = pc::ToCp866(utf8);
    files::ADD(data::SOS);
    EXPECT_EQ(files::ERRORCODE(), 0);
  }
  struct Task {
    int32_t ku, kz;
    uint8_t vz = 1;
    std::string title;                 // UTF-8
    std::string line = {};             // ZAD:PSCR
    std::vector<std::string> answers = {};  // ZAD:PCDM 1..
    std::vector<std::string> names = {};    // ZAD:CHV 1..
    int32_t rule = 0;                  // ZAD:KPR(1)
  };
  static void AddTask(const Task& t) {
    data::ZAD.ClearRecord();
    data::ZAD.KU = t.ku;
    data::ZAD.KZ = t.kz;
    data::ZAD.VZ = t.vz;
    data::ZAD.NZAD = pc::ToCp866(t.title);
    data::ZAD.PSCR = pc::ToCp866(t.line);
    for (std::size_t i = 0; i < t.answers.size(); ++i) data::ZAD.PCDM(static_cast<int>(i + 1)) = pc::ToCp866(t.answers[i]);
    for (std::size_t i = 0; i < t.names.size(); ++i) data::ZAD.CHV(static_cast<int>(i + 1)) = pc::ToCp866(t.names[i]);
    data::ZAD.KPR(1) = t.rule;
    files::ADD(data::ZAD);
    EXPECT_EQ(files::ERRORCODE(), 0);
  }
  static void AddRule(int32_t kpr, const std::string& line1) {
    data::PRA.ClearRecord();
    data::PRA.KPR = kpr;
    data::PRA.PRAVILO(1) = pc::ToCp866(line1);
    files::ADD(data::PRA);
    EXPECT_EQ(files::ERRORCODE(), 0);
  }
  static uint32_t AddResult(const Result& r) {
    data::REZ.ClearRecord();
    data::REZ.KC = r.kc;
    data::REZ.KU = r.ku;
    data::REZ.KZ = r.kz;
    data::REZ.DATA = r.date;
    for (std::size_t i = 0; i < r.verdicts.size(); ++i) data::REZ.REZ(static_cast<int>(i + 1)) = static_cast<uint8_t>(r.verdicts[i]);
    for (std::size_t i = 0; i < r.lines.size(); ++i) data::REZ.PR1(static_cast<int>(i + 1)) = pc::ToCp866(r.lines[i]);
    files::ADD(data::REZ);
    EXPECT_EQ(files::ERRORCODE(), 0);
    return files::POINTER(data::REZ);
  }

  // The summary records of REE in key order: "exercise date verdict".
  static std::vector<std::string> StoredSummary() {
    std::vector<std::string> out;
    data::REE.ClearRecord();
    files::SET(data::REE.KUK);
    for (;;) {
      files::NEXT(data::REE);
      if (files::ERRORCODE() != 0) break;
      out.push_back(std::to_string(int32_t{data::REE.KU}) + " " + std::to_string(int32_t{data::REE.DATA}) + " " +
                    std::to_string(int{data::REE.REZZ}));
    }
    return out;
  }

  // The keys that pick, in the lists as they stand, the n-th entry (from 1)
  // of each: group, pupil, topic, sub-topic.
  static std::vector<int> Picks(int group, int pupil, int topic, int subtopic) {
    std::vector<int> keys;
    for (int n : {group, pupil, topic, subtopic}) {
      for (int i = 1; i < n; ++i) keys.push_back(pc::key::kDown);
      keys.push_back(pc::key::kEnter);
    }
    return keys;
  }

  // The glyphs of a row from col, n cells, with the blanks at the end cut.
  std::string Trimmed(int row, int col, int n) const {
    std::string t = Last().Text(row, col, n);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
};

}  // namespace results::testing
