// The data-file layer's side of the benchmarks, on the same records as its
// peers: ADD on a shared file (flushed as the layer always does), GET by a
// unique key and a full NEXT scan in key order on a shared file of
// KV_BENCH_RECORDS records, BUILD of the four keys of as many REZR records,
// and EMPTY of that file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/files_bench.h"
#include "tutor/files/data_file.h"
#include "tutor/files/statements.h"
#include "tutor/files/stress/test_files.h"
#include "tutor/files/stress/workstations.h"

namespace kvbench {
namespace {
namespace fs = std::filesystem;
using files::DataFile;

// The static local is built on the first call and lives until the process ends; later calls do
// nothing.
void EnsureMachine() { static stress::RealMachine machine; }

// Makes `dir` the current directory with an empty DAT below it.
void FreshDat(const std::string& dir) {
  FreshDir(dir + "/DAT");
  fs::current_path(dir);
}

// Fills the record buffer only; the caller's ADD stores it.
void PutGrup(DataFile& f, long i) {
  GrupRecord r = MakeGrup(i);
  f.ClearRecord();
  stress::SetLong(f, "KG", r.kg);
  stress::SetStr(f, "GR", r.gr);
}

void PutRezr(DataFile& f, long i) {
  RezrRecord r = MakeRezr(i);
  f.ClearRecord();
  stress::SetLong(f, "KC", r.kc);
  stress::SetLong(f, "DATA", r.data);
  stress::SetLong(f, "KU", r.ku);
  stress::SetLong(f, "KZ", r.kz);
  // The verdicts are bytes 0, 1 and 2, so the field holds zero bytes. They are copied raw to the
  // field's offset instead of going through SetStr as text.
  std::memcpy(f.record() + f.layout().fields[static_cast<size_t>(f.layout().FieldIndex("REZ"))].offset,
              r.rez.data(), r.rez.size());
  stress::SetStr(f, "PR1", r.pr1);
}

using Filler = void (*)(DataFile&, long);

// Google Benchmark may call this several times while it looks for an iteration count. Each call
// starts from an empty DAT and from record 0, so keys run 1, 2, 3 and so on without duplicates.
void LayerAdd(benchmark::State& state, files::FileDecl (*decl)(), Filler fill, const char* dir) {
  EnsureMachine();
  FreshDat(BenchDir() + "/" + dir);
  {
    // The inner scope ends the creating DataFile before the file is opened again with SHARE, the
    // mode being measured.
    DataFile f(decl());
    files::CREATE(f);
    files::CLOSE(f);
  }
  DataFile f(decl());
  files::SHARE(f);
  if (files::ERRORCODE() != 0) return state.SkipWithError("SHARE failed");
  long i = 0;
  for (auto _ : state) {
    fill(f, i++);
    files::ADD(f);
    if (files::ERRORCODE() != 0) return state.SkipWithError("ADD failed");
  }
  files::CLOSE(f);
  state.SetItemsProcessed(i);
}

// A file of Records() records, made once in the scratch directory (where
// the flush of every ADD costs nothing) and kept there for later runs, then
// copied next to the peers' files.
std::string Fixture(files::FileDecl (*decl)(), Filler fill, const std::string& name) {
  // Builds or reuses the scratch copy, then replaces the copy in the bench directory. Either way
  // the current directory is left at the scratch copy, so callers must change to the returned path
  // before they open a file.
  EnsureMachine();
  std::string scratch = ScratchDir() + "/" + name;
  bool ready = false;
  if (fs::is_directory(scratch + "/DAT")) {
    fs::current_path(scratch);
    DataFile f(decl());
    files::OPEN(f);
    // The record count decides on reuse: a file of 1,000,000 records is rebuilt when the run asks
    // for 10,000. The contents are not compared.
    ready = files::ERRORCODE() == 0 && files::RECORDS(f) == static_cast<uint32_t>(Records());
    files::CLOSE(f);
  }
  if (!ready) {
    FreshDat(scratch);
    DataFile f(decl());
    files::CREATE(f);
    for (long i = 0; i < Records(); ++i) {
      fill(f, i);
      files::ADD(f);
    }
    files::CLOSE(f);
  }
  std::string target = BenchDir() + "/" + name;
  // The old copy goes first, so whatever an earlier benchmark did to the target doesn't reach the
  // next one.
  fs::remove_all(target);
  fs::create_directories(target);
  fs::copy(scratch + "/DAT", target + "/DAT", fs::copy_options::recursive);
  return target;
}

// A linear congruential step that wraps modulo 2^32. From seed 12345 the first value is 87628868,
// which with 1,000,000 records gives key 628869.
uint32_t NextRandom(uint32_t* s) {
  *s = *s * 1664525u + 1013904223u;
  return *s;
}

void LayerGetGrup(benchmark::State& state) {
  // Static, because the library may call this function more than once and the fixture is needed
  // only once. The current directory is set on every call, since other benchmarks move it.
  static std::string dir = Fixture(stress::GrupDecl, PutGrup, "kv_grup_big");
  fs::current_path(dir);
  DataFile f(stress::GrupDecl());
  files::SHARE(f);
  files::Key k(f, "GRUK");
  uint32_t seed = 12345;
  long n = Records();
  for (auto _ : state) {
    // Keys are dense from 1 to n, so the remainder plus 1 always names a stored record. GET takes
    // the wanted value from the record's KG field.
    stress::SetLong(f, "KG", static_cast<int32_t>(NextRandom(&seed) % n + 1));
    files::GET(f, k);
    if (files::ERRORCODE() != 0) return state.SkipWithError("key not found");
    benchmark::DoNotOptimize(f.record());
  }
  files::CLOSE(f);
  state.SetItemsProcessed(state.iterations());
}

void LayerScanGrup(benchmark::State& state) {
  static std::string dir = Fixture(stress::GrupDecl, PutGrup, "kv_grup_big");
  fs::current_path(dir);
  DataFile f(stress::GrupDecl());
  files::SHARE(f);
  files::Key k(f, "GRUK");
  long rows = 0;
  for (auto _ : state) {
    files::SET(k);
    for (;;) {
      files::NEXT(f);
      // Any nonzero code ends the pass, the end of the file and a real error alike. The row count
      // after the loop tells them apart: each pass must have seen Records() rows.
      if (files::ERRORCODE() != 0) break;
      benchmark::DoNotOptimize(f.record());
      ++rows;
    }
  }
  files::CLOSE(f);
  if (rows != Records() * state.iterations()) state.SkipWithError("scan missed records");
  state.SetItemsProcessed(rows);
}

void LayerBuildRezr(benchmark::State& state) {
  static std::string dir = Fixture(stress::RezrDecl, PutRezr, "kv_rezr_big");
  fs::current_path(dir);
  for (auto _ : state) {
    DataFile f(stress::RezrDecl());
    files::BUILD(f);
    if (files::ERRORCODE() != 0) return state.SkipWithError("BUILD failed");
    state.PauseTiming();
    // Closing is kept out of the figure, which covers the DataFile's construction and BUILD.
    files::CLOSE(f);
    state.ResumeTiming();
  }
}

// EMPTY destroys its input, so each iteration works on a new copy and the fixture stays whole.
// Copying, opening and closing run with the timer paused, leaving EMPTY alone in the figure.
void LayerEmptyRezr(benchmark::State& state) {
  static std::string dir = Fixture(stress::RezrDecl, PutRezr, "kv_rezr_big");
  std::string work = BenchDir() + "/kv_rezr_empty";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(dir + "/DAT", work + "/DAT", fs::copy_options::recursive);
    fs::current_path(work);
    {
      DataFile f(stress::RezrDecl());
      files::SHARE(f);
      state.ResumeTiming();
      files::EMPTY(f);
      state.PauseTiming();
      if (files::RECORDS(f) != 0) state.SkipWithError("EMPTY left records");
      files::CLOSE(f);
    }
    state.ResumeTiming();
  }
}

// Another workstation's ADD while a scan runs: a forked workstation scans
// a copy of the large GRUP file in key order without a pause while this one
// adds records to it. Each ADD's wait for the header lock is kept; the
// iteration time is the whole ADD, its flush included.
void LayerAddBesideScan(benchmark::State& state) {
  static std::string master = Fixture(stress::GrupDecl, PutGrup, "kv_grup_big");
  std::string work = BenchDir() + "/kv_grup_contend";
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(master + "/DAT", work + "/DAT", fs::copy_options::recursive);
  fs::current_path(work);
  stress::Barrier scanning(2);
  stress::Workstations ws;
  int scanner = ws.Start([&](stress::Channel&) {
    DataFile g(stress::GrupDecl());
    files::SHARE(g);
    files::Key k(g, "GRUK");
    scanning.Wait();
    for (;;) {
      files::SET(k);
      do files::NEXT(g);
      while (files::ERRORCODE() == 0);
    }
    return 0;
  });
  DataFile f(stress::GrupDecl());
  files::SHARE(f);
  scanning.Wait();
  std::vector<double> waits;
  long i = Records();
  for (auto _ : state) {
    PutGrup(f, i++);
    files::ADD(f);
    if (files::ERRORCODE() != 0) return state.SkipWithError("ADD failed");
    waits.push_back(static_cast<double>(files::LastHeaderLockWaitNs()) * 1e-9);
    // As KV, which waits for a key between two additions.
    pc::AboutToBlock();
  }
  ws.Kill(scanner);
  files::CLOSE(f);
  AddTimes("another workstation's ADD during a scan: its wait for the header lock", waits, 0.005);
}

const bool registered = [] {
  AddPeer("add/grup/kv", [](benchmark::State& s) { LayerAdd(s, stress::GrupDecl, PutGrup, "kv_add_grup"); });
  AddPeer("add/rezr/kv", [](benchmark::State& s) { LayerAdd(s, stress::RezrDecl, PutRezr, "kv_add_rezr"); });
  AddPeer("get/grup/kv", LayerGetGrup);
  AddPeer("scan/grup/kv", LayerScanGrup);
  AddPeer("build/rezr/kv", LayerBuildRezr);
  AddPeer("empty/rezr/kv", LayerEmptyRezr);
  AddPeer("contend/grup/kv", LayerAddBesideScan);
  return true;
}();

}  // namespace
}  // namespace kvbench
