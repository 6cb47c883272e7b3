// The disk's own flush rate, the floor under ADD: one pwrite of a slot and
// fdatasync, as often as the disk allows, in two forms. An append (each
// slot after the last) grows the file, so each flush also commits the new
// length; an overwrite of a block written and flushed beforehand changes
// no metadata, the cheapest flush a writer of one record can have.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "bench/files_bench.h"

namespace kvbench {
namespace {

// Slots the overwrite cycles through.
constexpr long kOverwriteSlots = 4096;

void RawFlush(benchmark::State& state, size_t slot, bool append) {
  std::string path = BenchDir() + (append ? "/raw_append.bin" : "/raw_overwrite.bin");
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return state.SkipWithError("cannot create the file");
  std::string bytes(slot, 'x');
  if (!append) {
    std::string block(slot * kOverwriteSlots, '\0');
    if (::pwrite(fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size()) ||
        ::fsync(fd) != 0) {
      ::close(fd);
      return state.SkipWithError("cannot preallocate");
    }
  }
  long i = 0;
  for (auto _ : state) {
    off_t at = static_cast<off_t>(slot) * (append ? i : i % kOverwriteSlots);
    if (::pwrite(fd, bytes.data(), slot, at) != static_cast<ssize_t>(slot) || ::fdatasync(fd) != 0) {
      state.SkipWithError("write failed");
      break;
    }
    ++i;
  }
  ::close(fd);
  RemoveFile(path);
  state.SetItemsProcessed(i);
}

const bool registered = [] {
  for (auto [file, slot_bytes] : {std::pair{"grup", size_t{24}}, std::pair{"rezr", size_t{811}}}) {
    // clang 14 cannot capture a structured binding.
    const size_t slot = slot_bytes;
    std::string add = std::string("add/") + file;
    AddPeer(add + "/raw_append", [slot](benchmark::State& s) { RawFlush(s, slot, true); });
    AddPeer(add + "/raw_overwrite", [slot](benchmark::State& s) { RawFlush(s, slot, false); });
  }
  return true;
}();

}  // namespace
}  // namespace kvbench
