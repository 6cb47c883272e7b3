// The compiled catalogue written through the data-file layer and read back
// through it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "material/compiler.h"
#include "material/text.h"
#include "material/write.h"
#include "pc/cp866.h"
#include "pc/headless.h"
#include "tutor/data/files.h"
#include "tutor/files/check.h"

namespace material {
namespace {

// The nesting links the records: PTE.KT is 3, UPR.KP is 301 and ZAD.KU is 30101. The tasks name
// rule pages 301 and 302, which kRules must therefore define.
const char kTopic[] = R"(
[topic]
number = 3
name = "Тема"
[[subtopic]]
number = 301
name = "Раздел"
[[subtopic.exercise]]
number = 30101
name = "Упражнение"
use = "training"
[[subtopic.exercise.task]]
number = 3010101
kind = "letters"
title = "Вставьте буквы"
rules = [301, 302]
text = "в{о}да"
[[subtopic.exercise.task]]
number = 3010102
kind = "marking"
title = "Выделите"
rules = [302]
line  = "вода"
marks = ".1.2"
categories = [
  { name = "Безударные", fore = 15, back = 4 },
  { name = "Ударные", fore = 14, back = 1 },
]
)";

// Page 301 is 7 on 0 with one span of 14 on 1, so its first row has both a span colour and the
// page colour to read back.
const char kRules[] = R"(
[[page]]
number = 301
colour = "7/0"
text = "{14/1 Правило} один"
[[page]]
number = 302
colour = "15/1"
text = "два"
)";

std::string Cp(const std::string& utf8, std::size_t width) {
  return PadRight(pc::ToCp866(utf8), width);
}

// Gives each test a directory of its own under /tmp and removes it with its contents afterwards,
// so a DAT tree from one test cannot reach the next.
class WrittenCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kvmat_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    // With an error_code a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // SHARE as the tutor opens its files, from the directory that holds DAT.
  void Share(files::DataFile& f) {
    files::SHARE(f);
    EXPECT_EQ(files::ERRORCODE(), 0) << files::NAME(f);
    EXPECT_TRUE(files::CheckFiles(f).empty()) << files::NAME(f);
  }

  pc::Headless machine_;
  std::filesystem::path root_;
};

TEST_F(WrittenCatalogue, ReadBackFieldByField) {
  Report report;
  Compiler c(&report);
  c.TopicFile("t.toml", kTopic);
  c.RulesFile("r.toml", kRules);
  c.TitlesFile("titles.toml", "lines = [\"ТЕМЫ\"]");
  Catalogue cat = c.Finish();
  ASSERT_TRUE(report.Ok()) << report.Messages()[0];
  std::string error;
  ASSERT_TRUE(WriteCatalogue(cat, root_ / "DAT", &error)) << error;

  // WriteCatalogue went back to the old directory when it was done. The data-file layer looks for
  // DAT below the current one, so the test enters root_ itself before the first Share.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  using namespace data;
  Share(TEM);
  // The file objects are the same globals the writer filled, so their buffers may still hold the
  // last record added. Clearing first and then setting the key makes sure that the values compared
  // below were read by GET.
  TEM.ClearRecord();
  TEM.KT = 3;
  files::GET(TEM, TEM.TEMK);
  ASSERT_EQ(files::ERRORCODE(), 0);
  EXPECT_EQ(TEM.TNAZ.str(), Cp("Тема", 50));

  Share(PTE);
  PTE.ClearRecord();
  PTE.KP = 301;
  files::GET(PTE, PTE.PTEKA);
  ASSERT_EQ(files::ERRORCODE(), 0);
  EXPECT_EQ(PTE.KT.get(), 3);
  EXPECT_EQ(PTE.PNAZ.str(), Cp("Раздел", 50));

  Share(UPR);
  UPR.ClearRecord();
  UPR.KU = 30101;
  files::GET(UPR, UPR.UPRKA);
  ASSERT_EQ(files::ERRORCODE(), 0);
  EXPECT_EQ(UPR.KP.get(), 301);
  EXPECT_EQ(UPR.UNAZ.str(), Cp("Упражнение", 50));
  EXPECT_EQ(UPR.ZACH.get(), 0);

  Share(ZAD);
  EXPECT_EQ(files::RECORDS(ZAD), 2u);
  ZAD.ClearRecord();
  ZAD.KZ = 3010101;
  files::GET(ZAD, ZAD.ZADKA);
  ASSERT_EQ(files::ERRORCODE(), 0);
  EXPECT_EQ(ZAD.KU.get(), 30101);
  EXPECT_EQ(ZAD.VZ.get(), 1);
  EXPECT_EQ(ZAD.NZAD.str(), Cp("Вставьте буквы", 60));
  EXPECT_EQ(ZAD.PSCR.str(), Cp("в.да", 78));
  EXPECT_EQ(ZAD.PCTR.str(), Cp(" R", 78));
  EXPECT_EQ(ZAD.PCDM(1).str(), Cp("вода", 78));
  EXPECT_EQ(ZAD.KPR(1).get(), 301);
  EXPECT_EQ(ZAD.KPR(2).get(), 302);
  EXPECT_EQ(ZAD.KPR(3).get(), 0);
  ZAD.ClearRecord();
  ZAD.KZ = 3010102;
  files::GET(ZAD, ZAD.ZADKA);
  ASSERT_EQ(files::ERRORCODE(), 0);
  EXPECT_EQ(ZAD.VZ.get(), 2);
  // The data files count from 1 where Task counts from 0: pcdm[0] is PCDM(1), so the letters of
  // category 1 are in PCDM(2), while its name and colours are in CHV(1), CF(1) and CB(1).
  EXPECT_EQ(ZAD.PCDM(2).str(), Cp(" о", 78));
  EXPECT_EQ(ZAD.PCDM(3).str(), Cp("   а", 78));
  EXPECT_EQ(ZAD.CHV(1).str(), Cp("Безударные", 15));
  EXPECT_EQ(ZAD.CHV(3).str(), std::string(15, ' '));
  EXPECT_EQ(ZAD.CF(1).get(), 15);
  EXPECT_EQ(ZAD.CB(1).get(), 4);
  EXPECT_EQ(ZAD.CF(2).get(), 14);
  EXPECT_EQ(ZAD.CB(2).get(), 1);
  // Two categories are defined; 3 to 10 are unused and carry the background 30, which lies beyond
  // the colours 0 to 15.
  EXPECT_EQ(ZAD.CB(3).get(), 30);
  EXPECT_EQ(ZAD.CB(10).get(), 30);

  Share(PRA);
  PRA.ClearRecord();
  PRA.KPR = 301;
  files::GET(PRA, PRA.PRAK);
  ASSERT_EQ(files::ERRORCODE(), 0);
  EXPECT_EQ(PRA.PRAVILO(1).str(), Cp("Правило один", 76));
  EXPECT_EQ(PRA.PRAVILO(20).str(), std::string(76, ' '));
  // Background 1 and letter colour 14 give the attribute 30.
  EXPECT_EQ(PRA.CF(1, 1).get() * 16 + PRA.CB(1, 1).get(), 30);
  // Правило takes columns 1 to 7; column 8 is the blank after the span, back to the page's 7 on 0:
  // 0 * 16 + 7 = 0x07.
  EXPECT_EQ(PRA.CF(1, 8).get() * 16 + PRA.CB(1, 8).get(), 0x07);
  EXPECT_EQ(PRA.CF(20, 76).get() * 16 + PRA.CB(20, 76).get(), 0x07);

  Share(ZAG);
  EXPECT_EQ(files::RECORDS(ZAG), 1u);
  files::GET(ZAG, 1);
  ASSERT_EQ(files::ERRORCODE(), 0);
  EXPECT_EQ(ZAG.KM.get(), 1);
  EXPECT_EQ(ZAG.ZAGOL(1).str(), Cp("ТЕМЫ", 40));
  EXPECT_EQ(ZAG.ZAGOL(9).str(), std::string(40, ' '));

  // The six types differ, so the casts give the list one element type. The files are closed before
  // TearDown removes them, and the next test opens the same globals again.
  for (files::DataFile* f : {static_cast<files::DataFile*>(&TEM), static_cast<files::DataFile*>(&PTE),
                             static_cast<files::DataFile*>(&UPR), static_cast<files::DataFile*>(&ZAD),
                             static_cast<files::DataFile*>(&PRA), static_cast<files::DataFile*>(&ZAG)})
    files::CLOSE(*f);
  std::filesystem::current_path(old);
}

TEST_F(WrittenCatalogue, ShippedMaterialOpensShared) {
  Report report;
  Catalogue cat = CompileDirectory(KV_MATERIAL_DIR, &report);
  ASSERT_TRUE(report.Ok()) << report.Messages()[0];
  std::string error;
  ASSERT_TRUE(WriteCatalogue(cat, root_ / "DAT", &error)) << error;

  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  using namespace data;
  struct {
    files::DataFile* file;
    std::size_t records;
  } six[] = {{&TEM, cat.topics.size()}, {&PTE, cat.subtopics.size()},
             {&UPR, cat.exercises.size()}, {&ZAD, cat.tasks.size()},
             {&PRA, cat.rules.size()}, {&ZAG, 1}};
  for (auto& f : six) {
    Share(*f.file);
    EXPECT_EQ(files::RECORDS(*f.file), f.records) << files::NAME(*f.file);
    files::CLOSE(*f.file);
  }
  std::filesystem::current_path(old);
}

// The name is checked before a directory is made, so an empty catalogue is enough here and OUT is
// not created.
TEST_F(WrittenCatalogue, OutputMustBeNamedDat) {
  std::string error;
  EXPECT_FALSE(WriteCatalogue(Catalogue{}, root_ / "OUT", &error));
  EXPECT_NE(error.find("must be named DAT"), std::string::npos);
}

}  // namespace
}  // namespace material
