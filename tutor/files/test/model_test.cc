// Random ADD, PUT, DELETE, GET, SET, NEXT, PREVIOUS and SKIP against an
// in-memory model, with the full invariant check along the way. The trees
// grow several levels deep (a 44-byte key holds 10 entries a node), nodes
// split, empty and are reused. KV_MODEL_STEPS sets a longer run.
#include <map>
#include <random>
#include <set>

#include "tutor/files/detail/key_value.h"
#include "tutor/files/test/fixture.h"

namespace files::test {
namespace {

// Keys 0 and 2 are unique and 1 and 3 allow repeats; Repeats below names the unique ones by these
// positions, so the two must change together.
FileDecl PupilDecl() {
  return {"SOS", "DAT\\SOST.DAT", kAttrCreate | kAttrReclaim,
          {{kLong, "KG", 4}, {kLong, "KC", 4}, {kString, "FIO", 40}},
          {{"SOSKG", {"KG", "KC"}, kKeyNocase},
           {"S1", {"KG"}, kKeyNocase | kKeyDup},
           {"SOSKC", {"KC"}, kKeyNocase},
           {"SOSOR", {"KC", "FIO"}, kKeyNocase | kKeyDup}}};
}

// The array follows the order of the declaration, so that one number k picks the same key here, in
// the layout and in the model's index.
struct Pupils : DataFile {
  Pupils() : DataFile(PupilDecl()) {}
  LongField KG{*this, "KG"};
  LongField KC{*this, "KC"};
  StringField FIO{*this, "FIO"};
  Key keys[4] = {{*this, "SOSKG"}, {*this, "S1"}, {*this, "SOSKC"}, {*this, "SOSOR"}};
};

struct Rec {
  int32_t kg, kc;
  std::string fio;
};

// Each helper runs a statement on the file, compares the posted code and the record pointer with
// what the model predicts, and only then changes the model. An ASSERT leaves just the function it
// stands in, so callers wrap these helpers in ASSERT_NO_FATAL_FAILURE to stop at the first
// difference.
class Model : public DirTest {
 protected:
  using Entry = std::pair<std::vector<uint8_t>, uint32_t>;

  void Fill(const Rec& r) {
    f.ClearRecord();
    f.KG = r.kg;
    f.KC = r.kc;
    f.FIO = r.fio;
  }
  // The value of r in key k; false when the record has no entry there.
  bool EntryOf(int k, const Rec& r, std::vector<uint8_t>* v) {
    // The file's own record buffer serves as scratch space here. Whoever calls EntryOf, or Repeats
    // or Index through it, must fill the buffer again before an ADD or PUT.
    Fill(r);
    const KeyLayout& key = f.layout().keys[static_cast<std::size_t>(k)];
    v->resize(static_cast<std::size_t>(key.length));
    BuildKeyValue(key, f.record(), v->data());
    // A record whose components are all empty is left out of that key. Any number of records with
    // KC 0 can therefore live beside the unique key 2.
    return !AllComponentsEmpty(key, f.record());
  }
  // The set sorts by value and then by record number, which is the order a walk along the key must
  // show, repeats included.
  std::vector<Entry> Sorted(int k) { return {index[k].begin(), index[k].end()}; }
  void Index(uint32_t n, const Rec& r, bool insert) {
    for (int k = 0; k < 4; ++k) {
      std::vector<uint8_t> v;
      if (!EntryOf(k, r, &v)) continue;
      if (insert) index[k].insert({v, n});
      else index[k].erase({v, n});
    }
  }
  void Put(uint32_t n, const Rec& r) {
    // The old entries are found by building their values again from the old record, so they go
    // before live[n] is overwritten.
    if (live.count(n)) Index(n, live[n], false);
    live[n] = r;
    Index(n, r, true);
  }
  void Erase(uint32_t n) {
    Index(n, live[n], false);
    live.erase(n);
  }
  // 40 when r would repeat a unique key of another live record.
  bool Repeats(const Rec& r, uint32_t self) {
    for (int k : {0, 2}) {
      std::vector<uint8_t> v;
      if (!EntryOf(k, r, &v)) continue;
      // Record numbers start at 1, so {v, 0} sorts before every entry with value v. For the same
      // reason ADD can pass 0 as self to exclude no record.
      for (auto it = index[k].lower_bound({v, 0}); it != index[k].end() && it->first == v; ++it)
        if (it->second != self) return true;
    }
    return false;
  }
  // The ranges are narrow so that repeats, zeros and negative numbers come up often: KG runs from
  // -3 to 26. A fresh KC is the next unused number, so such a record rarely collides; otherwise KC
  // may hit an existing one or lie just beyond them.
  Rec Random(bool fresh) {
    static const char* names[] = {"ivanov", "IVANOV", "Ivanov", "\xA8\xA2\xA0\xAD\xAE\xA2", "\x88\x82\x80\x8D\x8E\x82", "petrov", ""};
    Rec r;
    r.kg = rng() % 10 == 0 ? 0 : static_cast<int32_t>(rng() % 30) - 3;
    r.kc = fresh ? next_kc++ : static_cast<int32_t>(rng() % (next_kc + 5));
    if (rng() % 20 == 0) r.kc = 0;
    r.fio = names[rng() % 7] + std::to_string(rng() % 4);
    return r;
  }
  void Add(const Rec& r) {
    bool rep = Repeats(r, 0);
    Fill(r);
    ADD(f);
    if (rep) {
      ASSERT_EQ(ERRORCODE(), kDuplicate);
      return;
    }
    ASSERT_EQ(ERRORCODE(), 0);
    // Deleted slots are taken again, the last deleted first; the file grows by a slot only when
    // there is none. After deleting 4 and then 9, the next ADD gets 9.
    uint32_t want = deleted.empty() ? ++slots : deleted.back();
    if (!deleted.empty()) deleted.pop_back();
    ASSERT_EQ(POINTER(f), want);
    Put(want, r);
  }
  uint32_t AnyLive() {
    // Takes the first live record at or after a random number and wraps to the lowest. There must
    // be at least one live record.
    auto it = live.lower_bound(static_cast<uint32_t>(rng() % (slots + 1)));
    if (it == live.end()) it = live.begin();
    return it->first;
  }
  void Step() {
    // Out of 100 steps about 30 are ADD, 15 PUT, 20 DELETE, 15 GET by key and 20 walks. With no
    // live record the step is an ADD.
    int op = static_cast<int>(rng() % 100);
    if (op < 30 || live.empty()) {
      Add(Random(rng() % 4 != 0));
    } else if (op < 45) {  // PUT
      uint32_t n = AnyLive();
      GET(f, n);
      ASSERT_EQ(ERRORCODE(), 0);
      Rec r = live[n];
      Rec nr = Random(false);
      // A random KC often repeats another record's; keeping the old one in half the cases lets
      // more PUTs through to change the other keys.
      if (rng() % 2) nr.kc = r.kc;
      bool rep = Repeats(nr, n);
      Fill(nr);
      PUT(f);
      ASSERT_EQ(ERRORCODE(), rep ? kDuplicate : 0);
      if (!rep) Put(n, nr);
    } else if (op < 65) {  // DELETE
      uint32_t n = AnyLive();
      GET(f, n);
      DELETE(f);
      ASSERT_EQ(ERRORCODE(), 0);
      Erase(n);
      deleted.push_back(n);
    } else if (op < 80) {  // GET by key
      int k = static_cast<int>(rng() % 4);
      Rec probe = live.empty() ? Random(false) : live[AnyLive()];
      if (rng() % 3 == 0) probe = Random(false);
      std::vector<uint8_t> v;
      bool has = EntryOf(k, probe, &v);
      uint32_t want = 0;
      auto it = index[k].lower_bound({v, 0});
      // Among repeats GET must read the entry with the lowest record number. When nothing matches,
      // want stays 0, and the pointer is expected to be 0 too.
      if (has && it != index[k].end() && it->first == v) want = it->second;
      Fill(probe);
      GET(f, f.keys[k]);
      ASSERT_EQ(ERRORCODE(), want ? 0 : kNotFound);
      ASSERT_EQ(POINTER(f), want);
    } else {  // a walk from a position
      int k = static_cast<int>(rng() % 4);
      std::vector<Entry> order = Sorted(k);
      Rec probe = live.empty() ? Random(false) : live[AnyLive()];
      std::vector<uint8_t> v;
      EntryOf(k, probe, &v);
      Fill(probe);
      // pos: index of the entry NEXT reads; PREVIOUS reads pos - 1 unless
      // the position is on an entry.
      std::size_t pos = static_cast<std::size_t>(std::lower_bound(order.begin(), order.end(), Entry{v, 0}) - order.begin());
      // With values 10, 20 and 30, a SET to 20 stands on the entry, and both NEXT and PREVIOUS
      // read 20. A SET to 25 stands between two: NEXT reads 30 and PREVIOUS 20.
      bool on = pos < order.size() && order[pos].first == v;
      bool start = false;  // after SET(K): NEXT reads the first, PREVIOUS the last
      if (rng() % 4 == 0) {
        SET(f.keys[k]);
        pos = 0;
        on = false;
        start = true;
      } else {
        SET(f.keys[k], f.keys[k]);
      }
      for (int s = 0; s < 6; ++s) {
        int move = static_cast<int>(rng() % 3);
        if (move == 0) {
          NEXT(f);
          if (pos >= order.size()) {
            ASSERT_EQ(ERRORCODE(), kNotAvailable);
            break;
          }
          ASSERT_EQ(ERRORCODE(), 0);
          ASSERT_EQ(POINTER(f), order[pos].second);
          // After a read the position lies behind the entry, no longer on it, so a PREVIOUS right
          // after this NEXT reads the same entry again.
          ++pos;
          on = start = false;
          ASSERT_EQ(EOF_(f), pos == order.size() ? 1 : 0);
        } else if (move == 1) {
          PREVIOUS(f);
          if (start) pos = order.size();
          // With pos 0 and not on an entry this wraps to a huge number, but the check below breaks
          // off before it is used.
          std::size_t want = on ? pos : pos - 1;
          start = false;
          if (!on && pos == 0) {
            ASSERT_EQ(ERRORCODE(), kNotAvailable);
            break;
          }
          ASSERT_EQ(ERRORCODE(), 0);
          ASSERT_EQ(POINTER(f), order[want].second);
          pos = want;
          on = false;
          ASSERT_EQ(BOF(f), pos == 0 ? 1 : 0);
        } else {
          if (on || start) break;  // SKIP from these positions is not modelled
          int n = static_cast<int>(rng() % 5) - 2;
          if (n == 0) continue;
          SKIP(f, n);
          // Signed, so that a SKIP past the front shows as negative: position 1 and n of -2 give
          // -1.
          int64_t np = static_cast<int64_t>(pos) + n;
          if (np < 0 || np > static_cast<int64_t>(order.size())) break;  // ends: left open
          pos = static_cast<std::size_t>(np);
        }
      }
    }
  }
  void CheckAll() {
    std::vector<std::string> v = CheckFiles(f);
    ASSERT_TRUE(v.empty()) << v.front();
    ASSERT_EQ(RECORDS(f), live.size());
  }

  // The fixed seed makes a failing step number come up again on the next run.
  std::mt19937 rng{12345};
  Pupils f;
  std::map<uint32_t, Rec> live;
  std::set<Entry> index[4];
  // Used as a stack: the back is the slot the next ADD must take.
  std::vector<uint32_t> deleted;
  uint32_t slots = 0;
  int32_t next_kc = 1;
};

TEST_F(Model, RandomStatementsAgainstAModel) {
  const char* env = std::getenv("KV_MODEL_STEPS");
  int steps = env ? std::atoi(env) : 3000;
  CREATE(f);
  ASSERT_EQ(ERRORCODE(), 0);
  // Several levels deep first; then emptied nodes and their reuse.
  for (int i = 0; i < 12000; ++i) ASSERT_NO_FATAL_FAILURE(Add(Random(true)));
  for (int i = 0; i < 6000; ++i) {
    uint32_t n = AnyLive();
    GET(f, n);
    DELETE(f);
    Erase(n);
    deleted.push_back(n);
  }
  ASSERT_NO_FATAL_FAILURE(CheckAll());
  CLOSE(f);
  // Three levels of 10-entry nodes hold at most 11 * 11 * 11 - 1 = 1330 entries, and thousands are
  // left here. The file is closed first because the header is read from the disk.
  EXPECT_GE(Header32("DAT\\SOST.K04", kKhLevels) & 0xFFFF, 4u);
  // The deletions must have emptied some nodes, or the steps that follow would not test their
  // reuse.
  EXPECT_NE(Header32("DAT\\SOST.K04", kKhFreeHead), 0u);
  SHARE(f);
  for (int i = 0; i < steps; ++i) {
    ASSERT_NO_FATAL_FAILURE(Step()) << "step " << i;
    if (i % 1000 == 999) {
      ASSERT_NO_FATAL_FAILURE(CheckAll()) << "step " << i;
    }
  }
  ASSERT_NO_FATAL_FAILURE(CheckAll());
  // BUILD gives the same entries as the keys kept step by step.
  std::vector<std::vector<uint32_t>> scans(4);
  for (int k = 0; k < 4; ++k) {
    SET(f.keys[k]);
    for (NEXT(f); ERRORCODE() == 0; NEXT(f)) scans[static_cast<std::size_t>(k)].push_back(POINTER(f));
  }
  // The scans have to be taken before this point, as BUILD makes the key files anew. It leaves the
  // file open, so the second round of scans needs no SHARE.
  CLOSE(f);
  BUILD(f);
  ASSERT_EQ(ERRORCODE(), 0);
  ASSERT_NO_FATAL_FAILURE(CheckAll());
  for (int k = 0; k < 4; ++k) {
    std::vector<uint32_t> again;
    SET(f.keys[k]);
    for (NEXT(f); ERRORCODE() == 0; NEXT(f)) again.push_back(POINTER(f));
    EXPECT_EQ(again, scans[static_cast<std::size_t>(k)]) << k;
  }
}

}  // namespace
}  // namespace files::test
