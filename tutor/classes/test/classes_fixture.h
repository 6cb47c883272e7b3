// A temporary DAT with the group and pupil files shared, as on a network,
// so that a second file object can play another workstation.
#pragma once

#include <string>
#include <vector>

#include "tutor/data/files.h"
#include "tutor/files/statements.h"
#include "tutor/lists/test/list_fixture.h"

namespace classes::testing {

using lists::testing::Padded;
using lists::testing::Snapshot;

class ClassesFixture : public lists::testing::ListFixture {
 protected:
  void SetUp() override {
    ListFixture::SetUp();
    files::CREATE(data::GRU);
    ASSERT_EQ(files::ERRORCODE(), 0);
    for (files::DataFile* f : {static_cast<files::DataFile*>(&data::GRU), static_cast<files::DataFile*>(&data::SOS)}) {
      files::CLOSE(*f);
      files::SHARE(*f);
      ASSERT_EQ(files::ERRORCODE(), 0);
      f->ClearRecord();
    }
    files::SHARE(gru2);
    files::SHARE(sos2);
    ASSERT_EQ(files::ERRORCODE(), 0);
    data::State().PickGroup = 0;
    data::State().PickPupil = 0;
  }
  void TearDown() override {
    files::CLOSE(gru2);
    files::CLOSE(sos2);
    files::CLOSE(data::GRU);
    ListFixture::TearDown();
  }

  // Through the other workstation's objects, so that the buffers of the
  // procedure under test are not touched.
  void AddGroup(int32_t kg, const std::string& utf8) {
    gru2.ClearRecord();
    gru2.KG = kg;
    gru2.GR = pc::ToCp866(utf8);
    files::ADD(gru2);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  void RenameGroup(int32_t kg, const std::string& utf8) {
    gru2.KG = kg;
    files::GET(gru2, gru2.GRUK);
    ASSERT_EQ(files::ERRORCODE(), 0);
    gru2.GR = pc::ToCp866(utf8);
    files::PUT(gru2);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  void RemoveGroup(int32_t kg) {
    gru2.KG = kg;
    files::GET(gru2, gru2.GRUK);
    ASSERT_EQ(files::ERRORCODE(), 0);
    files::DELETE(gru2);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  // Before the run, through the procedure's own object.
  void AddPupil(int32_t kg, int32_t kc, const std::string& utf8) {
    data::SOS.ClearRecord();
    data::SOS.KG = kg;
    data::SOS.KC = kc;
    data::SOS.FIO = pc::ToCp866(utf8);
    files::ADD(data::SOS);
    ASSERT_EQ(files::ERRORCODE(), 0);
  }
  // Stored groups in number order: "number:name" with trailing blanks cut.
  std::vector<std::string> Groups() {
    std::vector<std::string> out;
    files::SET(gru2.GRUK);
    for (;;) {
      files::NEXT(gru2);
      if (files::ERRORCODE() != 0) break;
      std::string name = gru2.GR.str();
      name.erase(name.find_last_not_of(' ') + 1);
      out.push_back(std::to_string(int32_t{gru2.KG}) + ":" + Utf8(name));
    }
    return out;
  }
  // Stored pupils in number order: "group/number:name".
  std::vector<std::string> Pupils() {
    std::vector<std::string> out;
    files::SET(sos2.SOSKC);
    for (;;) {
      files::NEXT(sos2);
      if (files::ERRORCODE() != 0) break;
      std::string name = sos2.FIO.str();
      name.erase(name.find_last_not_of(' ') + 1);
      out.push_back(std::to_string(int32_t{sos2.KG}) + "/" + std::to_string(int32_t{sos2.KC}) + ":" + Utf8(name));
    }
    return out;
  }
  // The last step: checks, then leaves the procedure waiting.
  void Finally(const std::function<void()>& check) {
    Then([check] {
      check();
      throw lists::testing::Waiting{};
    });
  }
  // CP866 from the files, as the UTF-8 the tests are written in.
  static std::string Utf8(const std::string& cp866) { return pc::FromCp866(cp866); }
  int Beeps() const {
    int n = 0;
    for (const auto& e : h.speaker.events) n += e.hz > 0;
    return n;
  }
  // n cells from row/col of the screen at the last key wait, trailing blanks cut.
  std::string At(int row, int col, int n) const {
    std::string t = Last().Text(row, col, n);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }

  data::GruFile gru2;
  data::SosFile sos2;
};

}  // namespace classes::testing
