// A lock-wait take-over, then the stalled holder writes: workstation A
// holds group 1 and stalls past the lock-wait time; B waits for the record,
// takes it over, and either changes it or leaves it as it was; then A's
// PUT or DELETE comes. A change of B must never be undone unseen: A is
// refused with 33 (a record held elsewhere) and writes nothing. When B
// changed nothing, A's write goes through.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "pc/test/case_print.h"
#include "tutor/files/check.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"

namespace stress {
namespace {

using files::DataFile;
using files::ERRORCODE;

std::string Code() { return std::to_string(ERRORCODE()); }

struct TakeOverCase {
  const char* name;
  bool b_changes;  // B's PUT after the take-over, else its RELEASE
  bool a_deletes;  // A's DELETE, else its PUT
  const char* a_code;
  const char* stored;  // group 1's name afterwards, "" when deleted
};

void PrintTo(const TakeOverCase& c, std::ostream* os) {
  *os << c.name << ": B " << (c.b_changes ? "PUTs" : "RELEASEs") << ", A "
      << (c.a_deletes ? "DELETEs" : "PUTs");
}

class TakeOver : public ::testing::TestWithParam<TakeOverCase> {
 protected:
  pc::Headless machine;
  TempDir dir;
};

TEST_P(TakeOver, AStalledHolderDoesNotUndoTheOtherWorkstationsChange) {
  const TakeOverCase c = GetParam();
  std::filesystem::create_directory("DAT");
  {
    DataFile g(GrupDecl());
    files::CREATE(g);
    for (int kg = 1; kg <= 3; ++kg) {
      g.ClearRecord();
      SetLong(g, "KG", kg);
      SetStr(g, "GR", "G" + std::to_string(kg));
      files::ADD(g);
      ASSERT_EQ(ERRORCODE(), 0);
    }
    files::CLOSE(g);
  }
  Barrier held(2), taken(2);
  Workstations ws;
  ws.Start([&](Channel& ch) {
    DataFile g(GrupDecl());
    files::SHARE(g);
    files::HOLD(g);
    files::GET(g, 1);
    ch.Say("hold " + Code());
    held.Wait();
    taken.Wait();  // the stall: B has taken the record over meanwhile
    SetStr(g, "GR", "A EDIT");
    c.a_deletes ? files::DELETE(g) : files::PUT(g);
    ch.Say(Code());
    files::CLOSE(g);
    return 0;
  });
  ws.Start([&](Channel& ch) {
    held.Wait();
    DataFile g(GrupDecl());
    files::SHARE(g);
    files::LOCKWAIT(0);  // a tenth of a second
    files::HOLD(g);
    files::GET(g, 1);
    ch.Say("take over " + Code());
    files::LOCKWAIT();
    if (c.b_changes) {
      SetStr(g, "GR", "B EDIT");
      files::PUT(g);
    } else {
      files::RELEASE(g);
    }
    ch.Say(Code());
    files::CLOSE(g);
    taken.Wait();
    return 0;
  });
  std::vector<Outcome> out = ws.Finish();
  EXPECT_EQ(out[1].lines, (std::vector<std::string>{"take over 0", "0"}));
  EXPECT_EQ(out[0].lines, (std::vector<std::string>{"hold 0", c.a_code}));

  DataFile g(GrupDecl());
  files::OPEN(g);
  ASSERT_EQ(ERRORCODE(), 0);
  files::GET(g, 1);
  if (*c.stored) {
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(Str(g, "GR"), std::string(c.stored) + std::string(15 - std::string(c.stored).size(), ' '));
    EXPECT_EQ(files::RECORDS(g), 3u);
  } else {
    EXPECT_EQ(ERRORCODE(), files::kNotFound);
    EXPECT_EQ(files::RECORDS(g), 2u);
  }
  EXPECT_EQ(Audit(g), std::vector<std::string>{});
  files::CLOSE(g);
  EXPECT_EQ(files::CheckFiles(g), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakeOver,
    ::testing::Values(TakeOverCase{"PutAfterAChange", true, false, "33", "B EDIT"},
                      TakeOverCase{"DeleteAfterAChange", true, true, "33", "B EDIT"},
                      TakeOverCase{"PutWhenNothingChanged", false, false, "0", "A EDIT"},
                      TakeOverCase{"DeleteWhenNothingChanged", false, true, "0", ""}),
    pc::test::CaseName());

}  // namespace
}  // namespace stress
