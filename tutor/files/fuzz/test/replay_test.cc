// Replays the fuzz targets' seeds and the committed inputs through their
// entry point, reading and writing: the valid files read back completely
// and keep what is written on them; damaged ones give codes or a halt,
// never a crash, a hang, a read out of bounds or a record written over
// (the sanitizer builds run this too).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pc/headless.h"
#include "tutor/files/fuzz/fuzz_entry.h"
#include "tutor/files/fuzz/fuzz_input.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"

namespace filesfuzz {
namespace {

class Replay : public ::testing::Test {
 protected:
  pc::Headless machine;
  stress::TempDir dir;
};

RunResult RunBytes(const std::string& bytes, Mode mode = Mode::kRead) {
  return RunOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mode);
}

TEST_F(Replay, SeedsReadBackCompletely) {
  auto seeds = MakeSeeds();
  ASSERT_GT(seeds.size(), 30u);
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.name);
    RunResult r = RunBytes(seed.bytes);
    ASSERT_FALSE(r.halted);
    EXPECT_EQ(r.open_code, 0);
    EXPECT_EQ(r.record_scan, seed.live_records);
    ASSERT_GE(r.key_scans.size(), seed.full_keys);
    for (size_t k = 0; k < r.key_scans.size(); ++k)
      EXPECT_EQ(r.key_scans[k], k < seed.full_keys ? seed.live_records : 0) << "key " << k + 1;
  }
}

// Writing on the seeds' sound files: every statement is acknowledged and
// reads back (the entry traps on a record written over).
TEST_F(Replay, SeedsTakeWritesAndKeepThem) {
  for (const auto& seed : MakeSeeds()) {
    SCOPED_TRACE(seed.name);
    RunResult r = RunBytes(seed.bytes, Mode::kWrite);
    EXPECT_FALSE(r.halted);
    EXPECT_EQ(r.open_code, 0);
    EXPECT_GE(r.acknowledged, 5) << "the writes were refused";
  }
}

// Damaged headers (the offset of record 1, the slot and deleted counts,
// the chain head) are refused when the files are opened, so writing on
// them never goes over a record.
TEST_F(Replay, WritesOnDamagedHeadersAreRefusedAtOpening) {
  struct Case {
    const char* name;
    int offset;
    uint8_t value;
  } cases[] = {{"OffsetOfRecord1", 21, 85}, {"SlotCountLow", 5, 2}, {"SlotCountHuge", 8, 0x80},
               {"DeletedCount", 12, 0x10}, {"ChainHead", 36, 0x10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FuzzPlan p;
    p.declaration = 0;
    p.records = 60;
    p.delete_step = 3;
    p.patches = {{0, static_cast<uint32_t>(c.offset), c.value}};
    RunResult r = RunBytes(EncodePlan(p), Mode::kWrite);
    EXPECT_TRUE(r.halted);
    EXPECT_EQ(r.acknowledged, 0);
  }
}

// Damage in a key file never hides records from the record-number order.
struct Damage {
  const char* name;
  int declaration, records;
  std::vector<Patch> patches;
};

TEST_F(Replay, DamagedKeyNodesGiveCodesOrAHalt) {
  // Node 1 of a GRUP key with 300 records is a full leaf; 512 + 1 is its
  // next link, 512 + 5 its previous link, 512 + 9 its parent, 512 its count.
  const Damage cases[] = {
      {"LeafLinkedToItself", 0, 300, {{1, 513, 1}, {1, 514, 0}, {1, 515, 0}, {1, 516, 0}}},
      {"LeafLinkedBackToItself", 0, 300, {{1, 517, 1}, {1, 518, 0}, {1, 519, 0}, {1, 520, 0}}},
      {"LeafLinkBeyondTheFile", 0, 300, {{1, 516, 0x7F}}},
      {"CountBeyondTheBlock", 0, 300, {{1, 512, 255}}},
      {"RootIsNodeZero", 1, 300, {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}}},
      {"LevelsOverstated", 1, 300, {{4, 33, 200}}},
      {"EntryCountWrong", 2, 60, {{2, 4, 7}}},
      {"FreeChainIntoTheTree", 2, 300, {{3, 24, 1}}},
      {"DeletedChainCycle", 0, 7, {{0, 33, 1}}},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    FuzzPlan p;
    p.declaration = c.declaration;
    p.records = c.records;
    p.patches = c.patches;
    RunResult r = RunBytes(EncodePlan(p));
    if (!r.halted && r.open_code == 0 && c.patches[0].target != 0) {
      EXPECT_EQ(r.record_scan, c.records);
    }
  }
}

TEST_F(Replay, CommittedInputs) {
  std::filesystem::path corpus = KV_FUZZ_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no committed inputs";
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(e.path().filename().string());
    RunBytes(stress::FileBytes(e.path().string()));
    RunBytes(stress::FileBytes(e.path().string()), Mode::kWrite);
    ++n;
  }
  EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace filesfuzz
