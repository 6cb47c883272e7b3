#include "tutor/files/fuzz/fuzz_entry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "tutor/files/detail/coding.h"
#include "tutor/files/detail/file_state.h"
#include "tutor/files/detail/format.h"
#include "tutor/files/errors.h"
#include "tutor/files/fuzz/fuzz_input.h"
#include "tutor/files/statements.h"
#include "tutor/files/stress/test_files.h"

namespace filesfuzz {
namespace fs = std::filesystem;
using files::DataFile;

// The order is part of the input format: FillRecord chooses its fields by this index, and so does
// a stored input its declaration.
const std::vector<files::FileDecl>& Declarations() {
  static const std::vector<files::FileDecl> decls = {stress::GrupDecl(), stress::SostDecl(),
                                                     stress::RezrDecl()};
  return decls;
}

namespace {

// The data file first, then key files 1, 2, ...
using FileSet = std::vector<std::string>;

std::vector<std::string> Names(const files::Layout& l) {
  std::vector<std::string> names = {pc::HostPath(l.decl.dos_name)};
  for (size_t k = 0; k < l.keys.size(); ++k)
    names.push_back(pc::HostPath(l.KeyFileName(static_cast<int>(k))));
  return names;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadAll(const std::string& path) { return stress::FileBytes(path); }

// A record of declaration d numbered i, with every key filled.
void FillRecord(DataFile& f, int d, int i) {
  f.ClearRecord();
  switch (d) {
    case 0:
      stress::SetLong(f, "KG", i);
      stress::SetStr(f, "GR", "GROUP " + std::to_string(i));
      break;
    case 1:
      stress::SetLong(f, "KG", i % 7 + 1);
      stress::SetLong(f, "KC", i);
      // Records 1 and 14 get "pupil 1" and "PUPIL 1", names that are equal only when case is
      // ignored.
      stress::SetStr(f, "FIO", (i % 2 ? "pupil " : "PUPIL ") + std::to_string(i % 13));
      break;
    default:
      stress::SetLong(f, "KC", i % 5 + 1);
      stress::SetLong(f, "KU", i % 4 + 1);
      stress::SetLong(f, "KZ", i);
      stress::SetLong(f, "DATA", 1011996);
      stress::SetStr(f, "PR1", "LINE " + std::to_string(i));
      break;
  }
}

// Valid files made by the layer, kept in memory: making them flushes once
// per record, too slow to repeat for every input.
const FileSet& ValidFiles(int d, int records, int delete_step) {
  static std::map<std::tuple<int, int, int>, FileSet> cache;
  auto key = std::make_tuple(d, records, delete_step);
  // References into the map stay valid when more sets are added, but the set is shared: a caller
  // that wants to change bytes must copy it first.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  fs::create_directories("DAT");
  DataFile f(Declarations()[static_cast<size_t>(d)]);
  files::CREATE(f);
  if (files::ERRORCODE() != 0) throw std::runtime_error("cannot create the fuzz files");
  for (int i = 1; i <= records; ++i) {
    FillRecord(f, d, i);
    files::ADD(f);
  }
  if (delete_step > 0)
    for (int n = delete_step; n <= records; n += delete_step) {
      // Every delete_step-th record goes: with 7 records and a step of 3, records 3 and 6 are
      // deleted and 5 stay live.
      files::GET(f, n);
      files::DELETE(f);
    }
  // Closed before the bytes are read back, so the cached copy is of files the layer has finished
  // with.
  files::CLOSE(f);
  FileSet set;
  for (const auto& name : Names(f.layout())) set.push_back(ReadAll(name));
  return cache[key] = set;
}

// Reads the file every way the statements offer, each walk bounded by what
// the files could hold.
void ReadEverything(DataFile& f, RunResult* r, long bound) {
  auto walk = [&](void (*step)(DataFile&)) {
    long n = 0;
    std::string first;  // the records it read first, for the report
    for (;;) {
      step(f);
      if (files::ERRORCODE() != 0) return n;
      if (n < 12) first += " " + std::to_string(files::POINTER(f));
      if (++n > bound) {
        // The statements went round in a circle.
        std::fprintf(stderr, "%s walk in the order of %s did not end after %ld reads:%s ...\n",
                     step == files::NEXT ? "NEXT" : "PREVIOUS",
                     files::detail::State(f).seq_key < 0
                         ? "record numbers"
                         : f.layout().keys[static_cast<size_t>(files::detail::State(f).seq_key)].full_name.c_str(),
                     n, first.c_str());
        __builtin_trap();
      }
    }
  };
  files::SET(f);
  r->record_scan = walk(files::NEXT);
  files::SET(f);
  walk(files::PREVIOUS);
  uint32_t records = files::RECORDS(f);
  for (int64_t n = -1; n <= static_cast<int64_t>(records) + 2 && n < 400; ++n) files::GET(f, n);
  for (const auto& kl : f.layout().keys) {
    files::Key k(f, kl.full_name);
    files::SET(k);
    r->key_scans.push_back(walk(files::NEXT));
    files::SET(k);
    walk(files::PREVIOUS);
    // At the value of the record read last: exact lookups and positions.
    files::GET(f, 1);
    files::GET(f, k);
    files::SET(k, k);
    walk(files::NEXT);
    files::SET(k, k, files::POINTER(f));
    files::SKIP(f, -1);
    walk(files::PREVIOUS);
    files::SET(k, k);
    files::SKIP(f, 2);
    files::NEXT(f);
    (void)files::EOF_(f);
    (void)files::BOF(f);
  }
}

// Writes on the file: new records, a rewrite and a deletion of its own and
// of records it found, new records into the freed slots. Every statement
// that returned 0 acknowledged a record; none of them may be written over
// by a later statement, so each is read back by number at the end, byte for
// byte, and again from the data file's bytes on disk (also after a halt).
// A record written over traps.
void WriteOn(DataFile& f, int d, RunResult* r) {
  std::map<uint32_t, std::string> acked;  // record number -> its data
  // The PUT or DELETE under way: a halt in its key writes leaves its record
  // rewritten or deleted without an acknowledgement, as a kill there does.
  uint32_t pending = 0;
  std::string pending_bytes;  // empty: a deletion
  auto ack = [&] {
    acked[files::POINTER(f)] = stress::RecordBytes(f);
    pending = 0;
  };
  auto under_way = [&](const std::string& bytes) {
    pending = files::POINTER(f);
    pending_bytes = bytes;
  };
  auto add = [&](int i) {
    FillRecord(f, d, i);
    files::ADD(f);
    if (files::ERRORCODE() == 0) ack();
  };
  auto rewrite = [&](uint32_t n, int i) {
    files::GET(f, n);
    if (files::ERRORCODE() != 0) return;
    FillRecord(f, d, i);
    under_way(stress::RecordBytes(f));
    files::PUT(f);
    if (files::ERRORCODE() == 0) ack();
  };
  auto remove = [&](uint32_t n) {
    files::GET(f, n);
    if (files::ERRORCODE() != 0) return;
    under_way("");
    files::DELETE(f);
    if (files::ERRORCODE() == 0) acked.erase(n);
    pending = 0;
  };
  auto verify = [&](DataFile& g, const char* how) {
    for (const auto& [n, bytes] : acked) {
      files::GET(g, n);
      if (files::ERRORCODE() != 0 || stress::RecordBytes(g) != bytes) {
        std::fprintf(stderr, "acknowledged record %u %s (%s)\n", n,
                     files::ERRORCODE() ? "cannot be read" : "was written over", how);
        __builtin_trap();
      }
    }
  };
  try {
    for (int i = 0; i < 4; ++i) add(900000 + i);
    rewrite(acked.empty() ? 0 : acked.begin()->first, 900100);
    remove(acked.size() > 1 ? std::next(acked.begin())->first : 0);
    rewrite(1, 900200);
    remove(2);
    for (int i = 0; i < 3; ++i) add(900300 + i);
    // By key, as the lists and forms reach records.
    files::Key k(f, f.layout().keys[0].full_name);
    FillRecord(f, d, 900301);
    files::GET(f, k);
    if (files::ERRORCODE() == 0) {
      FillRecord(f, d, 900400);
      under_way(stress::RecordBytes(f));
      files::PUT(f);
      if (files::ERRORCODE() == 0) ack();
    }
    verify(f, "in the same opening");
    files::CLOSE(f);
  } catch (const files::Halt&) {
    r->halted = true;
    try {
      if (f.is_open()) files::CLOSE(f);  // as KV closes its files after the report
    } catch (const files::Halt&) {
    }
  }
  r->acknowledged = static_cast<long>(acked.size());
  // On disk, by the data file's own header, whatever the key files became
  // (writes on a damaged tree may leave it worse, for the next opening to
  // refuse): every acknowledged slot within the slots, live, and its data.
  const std::string dat = ReadAll(pc::HostPath(f.layout().decl.dos_name));
  const size_t len = static_cast<size_t>(f.layout().record_length);
  const uint8_t* h = reinterpret_cast<const uint8_t*>(dat.data());
  auto holds = [&](uint32_t n, const std::string& bytes) {
    const uint64_t at = files::Get32(h + files::format::kOffFirstSlot) + uint64_t{n - 1} * len;
    if (dat.size() < files::format::kHeaderSize || n > files::Get32(h + files::format::kOffSlots) ||
        at + len > dat.size())
      return false;
    if (bytes.empty()) return (h[at] & files::format::kStatusDeleted) != 0;
    return !(h[at] & files::format::kStatusDeleted) &&
           dat.compare(at + files::format::kSlotPrefix, len - files::format::kSlotPrefix, bytes) == 0;
  };
  for (const auto& [n, bytes] : acked) {
    if (!holds(n, bytes) && !(r->halted && n == pending && holds(n, pending_bytes))) {
      std::fprintf(stderr, "acknowledged record %u is not on disk as written\n", n);
      __builtin_trap();
    }
  }
}

}  // namespace

RunResult RunOne(const uint8_t* data, size_t size, Mode mode) {
  static bool once = [] {
    files::SetDumpFileName("/dev/null");
    // A header marked locked by another program would make a shared
    // statement wait for ever; with the lock-wait setting the wait ends.
    files::LOCKWAIT(0);
    return true;
  }();
  (void)once;
  RunResult r;
  FuzzPlan plan = ParsePlan(data, size);
  int d = plan.declaration % static_cast<int>(Declarations().size());
  fs::create_directories("DAT");

  FileSet set = ValidFiles(d, plan.raw ? 0 : plan.records, plan.raw ? 0 : plan.delete_step);
  if (plan.raw) {
    set[0] = plan.data_bytes;
    set[1] = plan.key_bytes;
  } else {
    for (size_t t = 0; t < set.size(); ++t) ApplyPatches(plan.patches, static_cast<int>(t), &set[t]);
  }
  DataFile f(Declarations()[static_cast<size_t>(d)]);
  std::vector<std::string> names = Names(f.layout());
  long bound = 16;
  for (size_t t = 0; t < set.size(); ++t) {
    WriteAll(names[t], set[t]);
    bound += t == 0 ? static_cast<long>(set[t].size()) / f.layout().record_length
                    : static_cast<long>(set[t].size()) / 512 * 128;
  }
  try {
    plan.share ? files::SHARE(f) : files::OPEN(f);
    r.open_code = files::ERRORCODE();
    if (f.is_open() && mode == Mode::kRead) {
      ReadEverything(f, &r, bound);
      files::CLOSE(f);
    } else if (r.open_code == 0) {
      WriteOn(f, d, &r);
    }
  } catch (const files::Halt&) {
    r.halted = true;
  }
  return r;
}

std::vector<Seed> MakeSeeds() {
  std::vector<Seed> seeds;
  const int counts[] = {0, 1, 7, 60, 300};
  for (int d = 0; d < static_cast<int>(Declarations().size()); ++d) {
    for (int records : counts) {
      for (int step : {0, 3}) {
        // An empty file has nothing to delete, and the 300-record set is made only without
        // deletions.
        if ((records == 0 || records > 100) && step) continue;
        // Must agree with the deletions in ValidFiles: 60 records with a step of 3 lose 20 and
        // leave 40, while 1 record loses none.
        long live = records - (step ? records / step : 0);
        for (bool share : {false, true}) {
          FuzzPlan p;
          p.share = share;
          p.declaration = d;
          p.records = records;
          p.delete_step = step;
          std::string name = Declarations()[static_cast<size_t>(d)].prefix + "_" +
                             std::to_string(records) + "_" + std::to_string(step) +
                             (share ? "_share" : "_open");
          seeds.push_back({name, EncodePlan(p), live, Declarations()[static_cast<size_t>(d)].keys.size()});
        }
        // The same files as raw bytes (data file and first key file), where
        // they fit the raw form's 64 KB data part.
        const FileSet& set = ValidFiles(d, records, step);
        if (set[0].size() <= 0xFFFF) {
          FuzzPlan raw;
          raw.raw = true;
          raw.declaration = d;
          raw.data_bytes = set[0];
          raw.key_bytes = set[1];
          seeds.push_back({Declarations()[static_cast<size_t>(d)].prefix + "_" +
                               std::to_string(records) + "_" + std::to_string(step) + "_raw",
                           EncodePlan(raw), live, 1});
        }
      }
    }
  }
  return seeds;
}

}  // namespace filesfuzz
