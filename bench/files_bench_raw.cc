// The disk's own append rate: one pwrite of a slot after the last, then
// fdatasync, as often as the disk allows. ADD can be no faster than this.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "bench/files_bench.h"

namespace kvbench {
namespace {

void RawAppend(benchmark::State& state) {
  const size_t slot = static_cast<size_t>(state.range(0));
  std::string path = BenchDir() + "/raw_append.bin";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    state.SkipWithError("cannot create the file");
    return;
  }
  std::string bytes(slot, 'x');
  off_t end = 0;
  for (auto _ : state) {
    if (::pwrite(fd, bytes.data(), slot, end) != static_cast<ssize_t>(slot) ||
        ::fdatasync(fd) != 0) {
      state.SkipWithError("write failed");
      break;
    }
    end += static_cast<off_t>(slot);
  }
  ::close(fd);
  RemoveFile(path);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(RawAppend)->Name("add/grup/raw_flush")->Arg(24)->MinTime(AddSeconds())->UseRealTime();
BENCHMARK(RawAppend)->Name("add/rezr/raw_flush")->Arg(811)->MinTime(AddSeconds())->UseRealTime();

}  // namespace kvbench
