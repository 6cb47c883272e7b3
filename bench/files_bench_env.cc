/*
 * Turns the environment into directories, sizes and round counts, and builds the test records from
 * nothing but their index. Each directory getter creates what it returns, so callers can open
 * files there at once. MakeGrup and MakeRezr keep no state, which lets the layer and SQLite write
 * equal records in separate passes.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "bench/files_bench.h"

namespace kvbench {
namespace fs = std::filesystem;

namespace {
std::string Env(const char* name) {
  // A variable set to an empty string counts as unset, so callers fall through to their defaults.
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}
std::string Ensure(const std::string& dir) {
  fs::create_directories(dir);
  return dir;
}
}  // namespace

std::string BenchDir() {
  if (auto d = Env("KV_BENCH_DIR"); !d.empty()) return Ensure(d);
  if (auto t = Env("TMPDIR"); !t.empty()) return Ensure(t + "/kv-bench");
  return Ensure("/var/tmp/kv-bench");
}

std::string ScratchDir() {
  if (auto d = Env("KV_BENCH_SCRATCH"); !d.empty()) return Ensure(d);
  if (fs::is_directory("/dev/shm")) return Ensure("/dev/shm/kv-bench");
  return Ensure(BenchDir() + "/scratch");
}

long Records() {
  auto v = Env("KV_BENCH_RECORDS");
  long n = v.empty() ? 1000000 : std::strtol(v.c_str(), nullptr, 10);
  if (n < 1) throw std::invalid_argument("KV_BENCH_RECORDS must be at least 1");
  return n;
}

double AddSeconds() {
  auto v = Env("KV_BENCH_ADD_SECONDS");
  double s = v.empty() ? 1.0 : std::strtod(v.c_str(), nullptr);
  // Text that is no number reads as 0 and, like a negative value, falls back to 1 second; the two
  // counts throw instead.
  return s > 0 ? s : 1.0;
}

int Rounds() {
  auto v = Env("KV_BENCH_ROUNDS");
  long n = v.empty() ? 5 : std::strtol(v.c_str(), nullptr, 10);
  if (n < 1) throw std::invalid_argument("KV_BENCH_ROUNDS must be at least 1");
  return static_cast<int>(n);
}

void RemoveFile(const std::string& path) { fs::remove(path); }

void CopyFile(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void FreshDir(const std::string& path) {
  fs::remove_all(path);
  fs::create_directories(path);
}

GrupRecord MakeGrup(long i) {
  std::string name = "GROUP " + std::to_string(i + 1);
  // Pads to 15 bytes; "GROUP 1000000" takes 13.
  name.resize(15, ' ');
  return {static_cast<int32_t>(i + 1), name};
}

RezrRecord MakeRezr(long i) {
  RezrRecord r;
  // A pupil answers the 20 tasks of an exercise; 500 pupils, 100 exercises.
  r.kc = static_cast<int32_t>(i / 20 % 500 + 1);
  // The exercise moves on after 500 pupils * 20 tasks = 10000 records: i = 10000 is pupil 1 again,
  // exercise 2, task 41.
  r.ku = static_cast<int32_t>(i / 10000 % 100 + 1);
  r.kz = static_cast<int32_t>(i % 20 + 1 + 20 * r.ku);
  r.data = 5031996 + static_cast<int32_t>(i % 28) * 1000000;
  r.rez.assign(10, '\0');
  for (int k = 0; k < 10; ++k) r.rez[k] = static_cast<char>((i + k) % 3);
  r.pr1.reserve(780);
  for (int line = 0; line < 10; ++line) {
    std::string s = "LINE " + std::to_string(line + 1) + " OF " + std::to_string(i);
    s.resize(78, ' ');
    r.pr1 += s;
  }
  return r;
}

}  // namespace kvbench
