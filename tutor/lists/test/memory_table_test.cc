// Memory tables: positions of ADD, and the codes 30 and 31 with what they
// leave behind.
#include <gtest/gtest.h>

#include <vector>

#include "tutor/files/errors.h"
#include "tutor/lists/memory_table.h"

namespace lists {
namespace {

// Reads the table back through GET(1) to GET(RECORDS()), so it overwrites t.row and moves the
// current entry. Checks that depend on either must come before it.
std::vector<int> Entries(MemoryTable<int>& t) {
  std::vector<int> out;
  for (int n = 1; n <= t.RECORDS(); ++n) {
    t.GET(n);
    out.push_back(t.row);
  }
  return out;
}

TEST(MemoryTableTest, AddPlacesTheRowAtItsPositionOrAtTheEnd) {
  struct Case {
    int position;
    std::vector<int> expected;
  } cases[] = {
      {1, {9, 1, 2, 3}}, {2, {1, 9, 2, 3}}, {3, {1, 2, 9, 3}},
      {0, {1, 2, 3, 9}}, {-4, {1, 2, 3, 9}}, {4, {1, 2, 3, 9}}, {7, {1, 2, 3, 9}},
  };
  // Only positions 1 to 3 insert in front of an entry of the three-row table; 0, -4, 4 and 7 all
  // append.
  for (const Case& c : cases) {
    MemoryTable<int> t;
    for (int v : {1, 2, 3}) {
      t.row = v;
      t.ADD();
    }
    t.row = 9;
    t.ADD(c.position);
    EXPECT_EQ(files::ERRORCODE(), 0);
    // The new entry is current: PUT changes it and nothing else.
    t.row = 8;
    t.PUT();
    std::vector<int> expected = c.expected;
    for (int& v : expected)
      if (v == 9) v = 8;
    EXPECT_EQ(Entries(t), expected) << "position " << c.position;
  }
}

TEST(MemoryTableTest, GetOutsideTheEntriesPosts30AndLeavesNoCurrentEntry) {
  for (int n : {0, -1, 3}) {
    MemoryTable<int> t;
    for (int v : {5, 6}) {
      t.row = v;
      t.ADD();
    }
    t.row = 77;
    // With two entries stored, 3 is the first number past the end.
    t.GET(n);
    EXPECT_EQ(files::ERRORCODE(), kEntryNotFound) << n;
    EXPECT_EQ(t.row, 77) << "the row record stays as it was";
    // The last ADD had left an entry current, so code 31 here shows that the failed GET dropped
    // it.
    t.DELETE();
    EXPECT_EQ(files::ERRORCODE(), kEntryNotAvailable);
    t.PUT();
    EXPECT_EQ(files::ERRORCODE(), kEntryNotAvailable);
    EXPECT_EQ(Entries(t), (std::vector<int>{5, 6}));
  }
}

TEST(MemoryTableTest, DeleteRemovesTheCurrentEntryOnceAndFreeEmptiesTheTable) {
  MemoryTable<int> t;
  for (int v : {1, 2, 3}) {
    t.row = v;
    t.ADD();
  }
  t.GET(2);
  t.DELETE();
  EXPECT_EQ(files::ERRORCODE(), 0);
  t.DELETE();  // no entry is current after a DELETE
  EXPECT_EQ(files::ERRORCODE(), kEntryNotAvailable);
  EXPECT_EQ(Entries(t), (std::vector<int>{1, 3}));
  t.FREE();
  EXPECT_EQ(t.RECORDS(), 0);
  // Entries ended with a successful GET(2), so an entry was current until FREE; the failing PUT
  // shows that FREE drops it too.
  t.PUT();
  EXPECT_EQ(files::ERRORCODE(), kEntryNotAvailable);
}

}  // namespace
}  // namespace lists
