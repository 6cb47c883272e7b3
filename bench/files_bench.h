// What the data-file benchmarks share: where the files go, how many
// records, the records themselves (the same bytes for the layer and for its
// peers), and the registry that turns results of one run into ratios.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

namespace kvbench {

// Directory of the measured files: KV_BENCH_DIR, else $TMPDIR/kv-bench,
// else /var/tmp/kv-bench. Created when missing. The flush figures are those
// of the disk under it.
std::string BenchDir();
// Directory where large fixtures are built without paying for flushes:
// KV_BENCH_SCRATCH, else /dev/shm/kv-bench when /dev/shm exists, else
// BenchDir() + "/scratch".
std::string ScratchDir();
// Records of the large files (GET, scan, BUILD, EMPTY): KV_BENCH_RECORDS,
// default 1,000,000.
long Records();
// Seconds each ADD benchmark runs at least in one round:
// KV_BENCH_ADD_SECONDS, default 1.
double AddSeconds();
// Rounds of every comparison: KV_BENCH_ROUNDS, default 5.
int Rounds();

void RemoveFile(const std::string& path);
void CopyFile(const std::string& from, const std::string& to);
// A fresh empty directory (removed first with everything in it).
void FreshDir(const std::string& path);

// GRUP: group number and a 15-byte name; 24 bytes in a slot.
struct GrupRecord {
  int32_t kg;
  std::string gr;  // 15 bytes
};
GrupRecord MakeGrup(long i);  // i from 0; kg = i + 1

// REZR: pupil, date, exercise, task, then 10 verdict bytes and 10 lines of
// 78 bytes; 811 bytes in a slot.
struct RezrRecord {
  int32_t kc, data, ku, kz;
  std::string rez;  // 10 bytes
  std::string pr1;  // 780 bytes
};
RezrRecord MakeRezr(long i);

// One side of a comparison under its full name ("add/grup/kv"). The
// comparisons, the order of their sides and the goals of their ratios are
// one table in files_bench_main.cc, which runs the sides in rounds.
// Returns true, for use in a namespace-scope initialiser.
using Body = std::function<void(benchmark::State&)>;
bool AddPeer(const std::string& name, Body body);

// Measured times (seconds) that must each stay at or below `limit`; the
// run prints their median, 99th percentile and maximum after the ratios.
// Times of the same `what` from several rounds are one list.
void AddTimes(const std::string& what, std::vector<double> seconds, double limit);

}  // namespace kvbench
