// The statements on one workstation: records, the deleted-record chain,
// keys and sequences.
#include <algorithm>
#include <functional>
#include <set>

#include "tutor/files/detail/file_state.h"
#include "tutor/files/test/fixture.h"

namespace files::test {
namespace {

// Each test starts on a newly created, empty file that CREATE leaves open, so records can be added
// without an OPEN. Many tests check twice: through the statements, and by reading header fields or
// whole files from disk.
class Statements : public DirTest {
 protected:
  void SetUp() override {
    DirTest::SetUp();
    CREATE(f);
    // A fatal failure here keeps the test body from running, so no test works on a file that was
    // not created.
    ASSERT_EQ(ERRORCODE(), 0);
  }
  // Reads the whole sequence and returns the record numbers in the order met. With a null k it
  // follows record-number order, otherwise the given key. SET without a value leaves both ends
  // open: NEXT then begins at the first entry and PREVIOUS at the last.
  std::vector<uint32_t> Scan(const Key* k, bool backwards = false) {
    if (k) SET(*k);
    else SET(f);
    std::vector<uint32_t> out;
    // The guard bounds a sequence that never ends. Such a loop leaves with ERRORCODE still 0, so
    // the check after it fails instead of the test hanging.
    for (int guard = 0; guard < 100000; ++guard) {
      if (backwards) PREVIOUS(f);
      else NEXT(f);
      if (ERRORCODE()) break;
      out.push_back(POINTER(f));
    }
    EXPECT_EQ(ERRORCODE(), kNotAvailable);
    return out;
  }
  std::string name_ = "DAT\\T.DAT";
  Small f;
};

TEST_F(Statements, SlotsAndTheDeletedChain) {
  for (int i = 1; i <= 5; ++i) f.Add(i, i);
  for (uint32_t n : {2u, 4u}) {
    GET(f, n);
    DELETE(f);
    ASSERT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(POINTER(f), 0u);
  }
  EXPECT_EQ(Header32(name_, kOffSlots), 5u);
  EXPECT_EQ(Header32(name_, kOffDeleted), 2u);
  EXPECT_EQ(Header32(name_, kOffHighest), 5u);
  EXPECT_EQ(Header32(name_, kOffLowest), 1u);
  // Slot 2 was deleted first and slot 4 after it, so the head is 4 and slot 4 links on to 2.
  EXPECT_EQ(Header32(name_, kOffChainHead), 4u);
  uint32_t first = Header32(name_, kOffFirstSlot);
  uint32_t len = static_cast<uint32_t>(f.layout().record_length);
  // Slots count from 1, so slot 4 begins three record lengths after the first; the added 1 steps
  // over the status byte that opens each slot.
  EXPECT_EQ(Header32(name_, static_cast<int>(first + 3 * len + 1)), 2u);  // slot 4's link
  GET(f, 5);
  DELETE(f);
  // Slot 4 is already deleted, so the highest live record falls from 5 to 3, not to 4. The slot
  // count stays 5 because deleting never shortens the file. The lowest moves the same way further
  // down: deleting 1 passes the deleted 2 and gives 3.
  EXPECT_EQ(Header32(name_, kOffHighest), 3u);
  EXPECT_EQ(Header32(name_, kOffSlots), 5u);
  GET(f, 1);
  DELETE(f);
  EXPECT_EQ(Header32(name_, kOffLowest), 3u);
  EXPECT_EQ(RECORDS(f), 1u);
  EXPECT_TRUE(CheckFiles(f).empty());
}

TEST_F(Statements, ReclaimTakesTheLastDeletedFirst) {
  for (int i = 1; i <= 9; ++i) f.Add(i, 0);
  GET(f, 5);
  DELETE(f);
  f.Add(50, 0);
  EXPECT_EQ(POINTER(f), 5u);
  // The chain works as a stack. After deleting 5 and then 7, the next two adds take 7 and 5; the
  // third finds the chain empty and extends the file from 9 slots to 10.
  for (uint32_t n : {5u, 7u}) {
    GET(f, n);
    DELETE(f);
  }
  f.Add(70, 0);
  EXPECT_EQ(POINTER(f), 7u);
  f.Add(71, 0);
  EXPECT_EQ(POINTER(f), 5u);
  f.Add(72, 0);
  EXPECT_EQ(POINTER(f), 10u);
  EXPECT_TRUE(CheckFiles(f).empty());
}

TEST_F(Statements, DuplicatesInRecordOrder) {
  for (int i = 1; i <= 12; ++i) f.Add(i, 1);
  // The changes are made out of order, 9, 3, 12, so an index that only appended equal values would
  // show that order instead of 3, 9, 12.
  for (uint32_t n : {9u, 3u, 12u}) {
    GET(f, n);
    f.G = 7;
    PUT(f);
    ASSERT_EQ(ERRORCODE(), 0);
  }
  f.ClearRecord();
  f.G = 7;
  GET(f, f.TG);
  EXPECT_EQ(POINTER(f), 3u);
  // Starts at the value now in the record, G = 7, which the GET before it has read. The three
  // reads must then give the whole run in record-number order.
  SET(f.TG, f.TG);
  std::vector<uint32_t> got;
  for (int i = 0; i < 3; ++i) {
    NEXT(f);
    got.push_back(POINTER(f));
  }
  EXPECT_EQ(got, (std::vector<uint32_t>{3, 9, 12}));
  EXPECT_TRUE(CheckFiles(f).empty());
}

TEST_F(Statements, OptKeysLeaveOutEmptyValues) {
  f.Add(0, 0, "");
  f.Add(2, 0, "b");
  EXPECT_EQ(RECORDS(f), 2u);
  // Record 1 has N = 0 and record 2 has G = 0. Each record still takes a slot and counts in
  // RECORDS, but the key on N lists only record 2 and the key on G lists nothing.
  EXPECT_EQ(Scan(&f.TN), (std::vector<uint32_t>{2}));
  EXPECT_TRUE(Scan(&f.TG).empty());
  EXPECT_EQ(Scan(nullptr), (std::vector<uint32_t>{1, 2}));
  f.ClearRecord();
  GET(f, f.TN);
  EXPECT_EQ(ERRORCODE(), kNotFound);
  EXPECT_TRUE(CheckFiles(f).empty());
}

TEST_F(Statements, StatusBitsAreTestedNotCompared) {
  for (int i = 1; i <= 4; ++i) f.Add(i, 0);
  CLOSE(f);
  uint32_t first = Header32(name_, kOffFirstSlot);
  // The layout can still be asked for after CLOSE. The file is closed before patching and opened
  // again afterwards, so the reads below work from the patched bytes.
  std::size_t len = static_cast<std::size_t>(f.layout().record_length);
  const uint8_t status[] = {0x05, 0x41, 0x11, 0x15};
  for (int i = 0; i < 4; ++i) Patch(name_, first + i * len, {status[i]});
  OPEN(f);
  // All four status bytes have bit 0x01 set, and the two that must not be found also have 0x10.
  // Comparing the whole byte with one value would wrongly part 0x05 from 0x41, though both records
  // can be read.
  struct Case { uint32_t n; int code; } cases[] = {{1, 0}, {2, 0}, {3, kNotFound}, {4, kNotFound}};
  for (const Case& c : cases) {
    GET(f, c.n);
    EXPECT_EQ(ERRORCODE(), c.code) << c.n;
  }
}

TEST_F(Statements, GetByNumberEdges) {
  f.Add(1, 0);
  for (int64_t n : {0LL, -1LL, 2LL}) {
    // A successful read first makes POINTER 1, so the 0 expected below shows that the failed GET
    // reset it. Number 2 is one past the only slot.
    GET(f, 1);
    GET(f, n);
    EXPECT_EQ(ERRORCODE(), kNotFound) << n;
    EXPECT_EQ(POINTER(f), 0u);
  }
}

// The steps share one file and one sequence position, so their order matters. Records 1 to 6 hold
// N = 10 to 60, which makes key order and record order the same until the end.
TEST_F(Statements, SequenceCases) {
  // Empty key: PREVIOUS after SET posts 33, both ends reached.
  SET(f.TN);
  EXPECT_EQ(EOF_(f), 1);
  EXPECT_EQ(BOF(f), 1);
  PREVIOUS(f);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  for (int i = 1; i <= 6; ++i) f.Add(i * 10, 0);
  SET(f.TN);
  PREVIOUS(f);
  EXPECT_EQ(f.N.get(), 60);
  // SET(K, K, n) at an existing (value, n).
  f.N = 30;
  // An exact hit can be read from either side: NEXT and PREVIOUS after this SET both return record
  // 3 itself, not its neighbour.
  SET(f.TN, f.TN, 3);
  NEXT(f);
  EXPECT_EQ(POINTER(f), 3u);
  SKIP(f, -1);
  NEXT(f);
  EXPECT_EQ(POINTER(f), 3u);
  f.N = 30;
  SET(f.TN, f.TN, 3);
  PREVIOUS(f);
  EXPECT_EQ(POINTER(f), 3u);
  // Between entries: NEXT reads the one above, PREVIOUS the one below.
  f.N = 35;
  SET(f.TN, f.TN);
  EXPECT_EQ(EOF_(f), 0);
  EXPECT_EQ(BOF(f), 0);
  NEXT(f);
  EXPECT_EQ(f.N.get(), 40);
  f.N = 35;
  SET(f.TN, f.TN);
  PREVIOUS(f);
  EXPECT_EQ(f.N.get(), 30);
  // Beyond the last: EOF at once, NEXT 33, PREVIOUS the last.
  f.N = 99;
  SET(f.TN, f.TN);
  EXPECT_EQ(EOF_(f), 1);
  NEXT(f);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  f.N = 99;
  SET(f.TN, f.TN);
  PREVIOUS(f);
  EXPECT_EQ(f.N.get(), 60);
  // Below the first: BOF at once.
  f.N = 1;
  SET(f.TN, f.TN);
  EXPECT_EQ(BOF(f), 1);
  NEXT(f);
  EXPECT_EQ(f.N.get(), 10);
  // EOF after reading the last entry, then 33.
  f.N = 50;
  SET(f.TN, f.TN);
  NEXT(f);
  EXPECT_EQ(EOF_(f), 0);
  NEXT(f);
  EXPECT_EQ(f.N.get(), 60);
  EXPECT_EQ(EOF_(f), 1);
  NEXT(f);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  EXPECT_EQ(POINTER(f), 0u);
  // SKIP back past the first: the next NEXT reads the first, BOF set.
  SET(f.TN);
  NEXT(f);
  NEXT(f);
  SKIP(f, -5);
  EXPECT_EQ(BOF(f), 1);
  NEXT(f);
  EXPECT_EQ(f.N.get(), 10);
  // The position is just after 10, so skipping two passes 20 and 30 and the next read gives 40.
  SKIP(f, 2);
  NEXT(f);
  EXPECT_EQ(f.N.get(), 40);
  // GET leaves the sequence where it was.
  GET(f, 1);
  NEXT(f);
  EXPECT_EQ(f.N.get(), 50);
  // Record-number order passes deleted slots both ways.
  GET(f, 2);
  DELETE(f);
  EXPECT_EQ(Scan(nullptr), (std::vector<uint32_t>{1, 3, 4, 5, 6}));
  EXPECT_EQ(Scan(nullptr, true), (std::vector<uint32_t>{6, 5, 4, 3, 1}));
  EXPECT_EQ(Scan(&f.TN, true), (std::vector<uint32_t>{6, 5, 4, 3, 1}));
}

TEST_F(Statements, RepeatedUniqueValueChangesNothing) {
  f.Add(1, 5, "a");
  f.Add(2, 5, "b");
  std::vector<std::vector<uint8_t>> before;
  // Whole files are compared, headers included, so a refused ADD or PUT may not even alter a count
  // or a change stamp. The uniqueness check therefore has to come before the first write to the
  // data file or to any of the three key files.
  for (const std::string& n : {name_, std::string("DAT\\T.K01"), std::string("DAT\\T.K02"), std::string("DAT\\T.K03")})
    before.push_back(ReadBytes(n));
  f.Add(1, 9, "c");
  EXPECT_EQ(ERRORCODE(), kDuplicate);
  EXPECT_EQ(ERROR(), std::string(ErrorText(kDuplicate)));
  GET(f, 2);
  // Record 2 takes the N of record 1. The G value 5 they already share is no obstacle, since that
  // key admits duplicates.
  f.N = 1;
  PUT(f);
  EXPECT_EQ(ERRORCODE(), kDuplicate);
  int i = 0;
  for (const std::string& n : {name_, std::string("DAT\\T.K01"), std::string("DAT\\T.K02"), std::string("DAT\\T.K03")})
    EXPECT_EQ(ReadBytes(n), before[static_cast<std::size_t>(i++)]) << n;
}

TEST_F(Statements, PutMovesOnlyChangedKeysAndMarksTheSlot) {
  f.Add(1, 5, "a");
  GET(f, 1);
  f.S = "zz";
  PUT(f);
  ASSERT_EQ(ERRORCODE(), 0);
  uint32_t first = Header32(name_, kOffFirstSlot);
  EXPECT_EQ(ReadBytes(name_)[first], 0x05);
  f.ClearRecord();
  f.S = "ZZ";  // NOCASE
  // Finding the record under its new value shows that PUT moved the entry in the key on S,
  // although N and G stayed as they were.
  GET(f, f.TS);
  EXPECT_EQ(POINTER(f), 1u);
  EXPECT_TRUE(CheckFiles(f).empty());
  CLOSE(f);
  // On a closed file PUT, DELETE and NEXT post kNotAvailable, whereas a GET by number opens the
  // file itself, as ImplicitOpensAndTheCodesOfAClosedFile shows.
  PUT(f);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  DELETE(f);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
  NEXT(f);
  EXPECT_EQ(ERRORCODE(), kNotAvailable);
}

TEST_F(Statements, NocaseFoldsOnlyLatinAndCapitalsComeFirst) {
  using namespace pc::literals;
  f.Add(1, 0, "иванов"_cp);
  f.Add(2, 0, "ИВАНОВ"_cp);
  f.Add(3, 0, "petrov");
  f.Add(4, 0, "PETROV");
  // "petrov" and "PETROV" fold to equal values and so stand by record number, 3 before 4. The
  // Cyrillic pair is not folded: the capitals sort first, giving 2 before 1. Folding them would
  // make a tie and put 1 first.
  EXPECT_EQ(Scan(&f.TS), (std::vector<uint32_t>{3, 4, 2, 1}));
  f.ClearRecord();
  f.S = "Petrov";
  GET(f, f.TS);
  EXPECT_EQ(POINTER(f), 3u);
}

TEST_F(Statements, EmptyLeavesTwoBlockKeyFiles) {
  for (int i = 1; i <= 400; ++i) f.Add(i, i % 7, std::to_string(i));
  for (int i = 1; i <= 300; ++i) {
    GET(f, i);
    DELETE(f);
  }
  // The deletions must really have freed key nodes, or the check for an empty free list after
  // EMPTY would prove nothing.
  ASSERT_NE(Header32("DAT\\T.K01", kKhFreeHead), 0u);
  EMPTY(f);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(RECORDS(f), 0u);
  // The data file is cut back to the bytes before its first slot, so the next adds number their
  // records from 1 again.
  EXPECT_EQ(ReadBytes(name_).size(), f.layout().first_slot);
  for (const char* k : {"DAT\\T.K01", "DAT\\T.K02", "DAT\\T.K03"}) {
    EXPECT_EQ(ReadBytes(k).size(), 1024u);
    EXPECT_EQ(Header32(k, kKhFreeHead), 0u);
  }
  f.Add(5, 5, "x");
  f.Add(6, 5, "y");
  EXPECT_EQ(POINTER(f), 2u);
  EXPECT_EQ(Scan(&f.TG), (std::vector<uint32_t>{1, 2}));
  EXPECT_TRUE(CheckFiles(f).empty());
}

TEST_F(Statements, ImplicitOpensAndTheCodesOfAClosedFile) {
  f.Add(1, 0);
  CLOSE(f);
  EXPECT_EQ(ERRORCODE(), 0);
  CLOSE(f);
  EXPECT_EQ(ERRORCODE(), kNotOpen);
  EXPECT_EQ(EOF_(f), 1);
  EXPECT_EQ(BOF(f), 1);
  EXPECT_EQ(POINTER(f), 0u);
  // NAME gives the declared name until the file is opened, then the full path.
  EXPECT_EQ(NAME(f), "DAT\\T.DAT");
  SKIP(f, 1);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(RECORDS(f), 1u);  // opens the file itself
  EXPECT_TRUE(f.is_open());
  EXPECT_EQ(NAME(f), dir_ + "/DAT/T.DAT");
  OPEN(f);
  EXPECT_EQ(ERRORCODE(), kAlreadyOpen);
  CLOSE(f);
  GET(f, 1);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_TRUE(f.is_open());
}

// Runs of one value over many leaves and three levels: entries are found
// by (value, record number) for removal, and the order stays by record
// number within each value.
TEST_F(Statements, LongRunsOfEqualValues) {
  const int n = 5000;
  for (int i = 1; i <= n; ++i) f.Add(i, i % 3 + 1);
  // Makes sure the tree is deep enough for removals to reach through two levels above the leaves;
  // with fewer levels the test would lose its point.
  ASSERT_EQ(Header32("DAT\\T.K02", kKhLevels), 3u);
  std::vector<bool> live(n + 1, true);
  for (int i = 7; i <= n; i += 7) {
    GET(f, i);
    DELETE(f);
    ASSERT_EQ(ERRORCODE(), 0);
    live[static_cast<std::size_t>(i)] = false;
  }
  for (int i = 5; i <= n; i += 50) {
    if (!live[static_cast<std::size_t>(i)]) continue;
    GET(f, i);
    f.G = 2;
    PUT(f);
    ASSERT_EQ(ERRORCODE(), 0);
  }
  EXPECT_TRUE(CheckFiles(f).empty());
  // The expected order is built without the key: pairs of value and record number, sorted. Records
  // 5, 55, 105 and so on have value 2 if still live. Record 5 moves there from 3, while 55 already
  // had 2, so its PUT leaves the value alone.
  std::vector<std::pair<int, uint32_t>> want;
  for (int i = 1; i <= n; ++i)
    if (live[static_cast<std::size_t>(i)]) want.emplace_back(i % 50 == 5 ? 2 : i % 3 + 1, i);
  std::sort(want.begin(), want.end());
  std::vector<uint32_t> order;
  order.reserve(want.size());
  for (const auto& w : want) order.push_back(w.second);
  EXPECT_EQ(Scan(&f.TG), order);
  std::reverse(order.begin(), order.end());
  EXPECT_EQ(Scan(&f.TG, true), order);
  for (int g : {1, 2, 3}) {
    f.ClearRecord();
    f.G = g;
    GET(f, f.TG);
    EXPECT_EQ(f.G.get(), g);
    // A GET by key lands on the lowest live record of the run: 3 for value 1, 1 for value 2 and 2
    // for value 3.
    EXPECT_EQ(POINTER(f), std::find_if(want.begin(), want.end(), [g](const auto& w) { return w.first == g; })->second);
  }
}

// SKIP moves over entries without reading, in record-number order and in
// key order alike: after a read of E, a step back of one makes the next
// NEXT read E again; a step back past the first leaves the start.
TEST_F(Statements, SkipInBothOrders) {
  for (int i = 1; i <= 5; ++i) f.Add(60 - 10 * i, 0);  // key order: 5, 4, 3, 2, 1
  struct Case {
    const char* ops;  // N next, P previous, s skip -1, S skip +1, b skip -9
    std::vector<uint32_t> by_record, by_key;  // POINTER after each read, 0 for 33
    int bof;  // BOF at the end
  } cases[] = {
      {"NNsN", {1, 2, 2}, {5, 4, 4}, 0},
      {"NsN", {1, 1}, {5, 5}, 0},
      {"NNbN", {1, 2, 1}, {5, 4, 5}, 0},
      {"SN", {2}, {4}, 0},
      {"PPSP", {5, 4, 4}, {1, 2, 2}, 0},
      {"NNNNNsN", {1, 2, 3, 4, 5, 5}, {5, 4, 3, 2, 1, 1}, 0},
      {"NsP", {1, 0}, {5, 0}, 1},
  };
  for (bool by_key : {false, true}) {
    for (const Case& c : cases) {
      // SET puts the position back at the open start, so no case depends on where the one before
      // it ended.
      if (by_key) SET(f.TN);
      else SET(f);
      std::vector<uint32_t> got;
      for (const char* op = c.ops; *op; ++op) {
        switch (*op) {
          case 'N': NEXT(f); break;
          case 'P': PREVIOUS(f); break;
          case 's': SKIP(f, -1); break;
          case 'S': SKIP(f, 1); break;
          case 'b': SKIP(f, -9); break;
        }
        // Skips read nothing and add no result. In "NsP" the skip steps back before the first
        // entry, so the PREVIOUS fails, gives 0 and leaves BOF set.
        if (*op == 'N' || *op == 'P') got.push_back(ERRORCODE() == 0 ? POINTER(f) : 0);
      }
      EXPECT_EQ(got, by_key ? c.by_key : c.by_record) << c.ops << (by_key ? " by key" : " by record");
      EXPECT_EQ(BOF(f), c.bof) << c.ops << (by_key ? " by key" : " by record");
    }
  }
}

// A key's node cache past its limit loses only the excess, leaves first;
// a scan under a small limit stays near it and reads every entry in order;
// UNCACHE keeps only the root.
TEST_F(Statements, CacheLimitDropsOnlyTheExcess) {
  constexpr int kRecords = 3000;  // about 50 leaves of 62 entries below one root
  for (int i = 1; i <= kRecords; ++i) f.Add(i, 0);
  // Reaches below the statements to the key file object of TN, the first key, because the number
  // of cached nodes is not visible through the statements.
  KeyFile& kf = *detail::State(f).keys[0];
  ASSERT_EQ(Scan(&f.TN).size(), static_cast<std::size_t>(kRecords));
  std::size_t all = kf.cached_nodes();
  ASSERT_GT(all, 40u);
  kf.SetCacheLimit(all - 3);
  kf.Trim();
  EXPECT_EQ(kf.cached_nodes(), all - 3);

  // Trim is not called this time, so the limit has to hold by itself while the scan runs. The loop
  // allows two nodes above it, and the check after the loop makes sure the cache was not simply
  // emptied.
  kf.SetCacheLimit(6);
  SET(f.TN);
  for (int i = 1; i <= kRecords; ++i) {
    NEXT(f);
    ASSERT_EQ(ERRORCODE(), 0) << i;
    ASSERT_EQ(f.N, i);
    ASSERT_LE(kf.cached_nodes(), 6u + 2) << "after record " << i;
  }
  EXPECT_GE(kf.cached_nodes(), 6u);

  UNCACHE(f.TN);
  EXPECT_EQ(kf.cached_nodes(), 1u);
  // With only the root left in memory, this lookup has to fetch its leaf from the file again.
  f.N = kRecords / 2;
  GET(f, f.TN);
  EXPECT_EQ(ERRORCODE(), 0);
}

// Every statement first clears ERRORCODE, except EOF, BOF, POINTER,
// RECORDS and NAME, which leave it as it was.
TEST_F(Statements, WhichStatementsClearTheCode) {
  for (int i = 1; i <= 3; ++i) f.Add(i * 10, 0);
  struct Case {
    const char* name;
    std::function<void()> run;
    bool clears;
  } cases[] = {
      {"SKIP forward", [&] { SKIP(f, 1); }, true},
      {"SKIP back", [&] { SKIP(f, -1); }, true},
      {"SKIP 0", [&] { SKIP(f, 0); }, true},
      {"SET(F)", [&] { SET(f); }, true},
      {"NEXT", [&] { NEXT(f); }, true},
      {"CACHE", [&] { CACHE(f.TN, 0.25); }, true},
      {"HOLD", [&] { HOLD(f, 0.1); }, true},
      {"LOCKWAIT", [&] { LOCKWAIT(); }, true},
      {"EOF", [&] { EOF_(f); }, false},
      {"BOF", [&] { BOF(f); }, false},
      {"POINTER", [&] { POINTER(f); }, false},
      {"RECORDS", [&] { RECORDS(f); }, false},
      {"NAME", [&] { NAME(f); }, false},
  };
  for (const Case& c : cases) {
    SET(f);
    // Record 0 never exists, so this sets a known nonzero code before each case. The SET before it
    // leaves records ahead, so that NEXT succeeds and the 0 it must leave is not hidden by an
    // error of its own.
    GET(f, 0);
    ASSERT_EQ(ERRORCODE(), kNotFound);
    c.run();
    EXPECT_EQ(ERRORCODE(), c.clears ? 0 : kNotFound) << c.name;
  }
}

TEST_F(Statements, ErrorTexts) {
  using namespace pc::literals;
  // Texts are compared exactly, with the blank before the text of 52 and the blanks after that of
  // 22. Code 73 still has its own text; 74 and 1000 fall back to the common one.
  struct Case { int code; std::string_view text; } cases[] = {
      {0, ""}, {2, "FILE NOT FOUND"}, {8, "НЕДОСТАТОЧНО ПАМЯТИ"_cp},
      {22, "НЕВЕРНОЕ ЧИСЛО ПАРАМЕТРОВ     "_cp}, {28, ""}, {40, "ТАКАЯ ЗАПИСЬ УЖЕ ЕСТЬ"_cp},
      {52, " HAS COMPILE ERRORS"}, {67, "FILE OPENED READ-ONLY"}, {73, "MEMO FILE NOT FOUND"},
      {74, "UNKNOWN ERROR"}, {1000, "UNKNOWN ERROR"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

// Each named code is the slot of the table whose text says what the name
// does; the names above the DOS numbers (pc::dos_error names those) are
// distinct slots with a text.
TEST_F(Statements, NamedCodesAreTheTableSlotsOfTheirMeaning) {
  using namespace pc::literals;
  struct Case { int code; std::string_view name, text; } cases[] = {
      {kFileMismatch, "kFileMismatch", "DATA FILE DOES NOT MATCH PROGRAM"},
      {kEntryNotFound, "kEntryNotFound", "ENTRY NOT FOUND"},
      {kEntryNotAvailable, "kEntryNotAvailable", "ENTRY NOT AVAILABLE"},
      {kNotAvailable, "kNotAvailable", "RECORD NOT AVAILABLE"},
      {kNotFound, "kNotFound", "RECORD NOT FOUND"},
      {kInvalidDataFile, "kInvalidDataFile", "INVALID DATA FILE"},
      {kNotOpen, "kNotOpen", "FILE NOT OPEN"},
      {kInvalidKeyFile, "kInvalidKeyFile", "INVALID KEY FILE"},
      {kDuplicate, "kDuplicate", "ТАКАЯ ЗАПИСЬ УЖЕ ЕСТЬ"_cp},
      {kInvalidKeyDecl, "kInvalidKeyDecl", "INVALID KEY DECLARATION"},
      {kHeld, "kHeld", "RECORD IS ALREADY HELD"},
      {kInvalidName, "kInvalidName", "INVALID FILENAME"},
      {kRebuildKeys, "kRebuildKeys", "KEY FILE MUST BE REBUILT"},
      {kInvalidRecordDecl, "kInvalidRecordDecl", "INVALID RECORD DECLARATION"},
      {kAlreadyOpen, "kAlreadyOpen", "FILE ALREADY OPEN"},
      {kNoCreate, "kNoCreate", "NO CREATE ATTRIBUTE"},
      {kExclusiveRequired, "kExclusiveRequired", "EXCLUSIVE ACCESS REQUIRED"},
      {kInvalidExtension, "kInvalidExtension", "INVALID FILE EXTENSION"},
      {kReadOnly, "kReadOnly", "FILE OPENED READ-ONLY"},
  };
  std::set<int> slots;
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorText(c.code), c.text) << c.name << " = " << c.code;
    EXPECT_GT(c.code, 18) << c.name << " is a DOS number";
    // insert reports false in second when the number is already in the set, which catches two
    // names given the same code.
    EXPECT_TRUE(slots.insert(c.code).second) << c.name << " shares slot " << c.code;
  }
}

TEST_F(Statements, ChangeStampsNeverRepeat) {
  f.Add(1, 0);
  uint32_t t1 = Header32(name_, kOffTime), d1 = Header32(name_, kOffDate);
  f.Add(2, 0);  // the fake clock has not moved
  uint32_t t2 = Header32(name_, kOffTime), d2 = Header32(name_, kOffDate);
  EXPECT_EQ(d1, d2);
  // With the clock standing still both adds would get the same time, so the second stamp is moved
  // on by one. The date stays the same.
  EXPECT_EQ(t2, t1 + 1);
  EXPECT_EQ(d1, DayNumber(1996, 3, 5));
}

}  // namespace
}  // namespace files::test
