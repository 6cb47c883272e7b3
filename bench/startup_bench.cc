// kv from its start to the main menu's first key wait, on the headless
// machine, with COMSPEC=/bin/true so the two outside programs return at
// once (their fork and exec are counted). The progress box's pauses are
// not counted: the headless clock does not sleep (kv pauses 2 x 150 ms).
//
// Data: an empty DAT (the ten files created in the first run, then only
// opened), and the same with DAT\REZR.DAT holding 1,000,000 record slots.
// The large file is made by CREATE, then its header is given the slots and
// the file is extended sparsely: opening must read the header and the keys'
// roots, never the records, so its time must not grow with the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "pc/headless.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/program.h"
#include "tutor/shell/ten_files.h"

namespace {

namespace fs = std::filesystem;

struct AtMenu {};

void PutLe32(std::fstream& f, std::streamoff at, uint32_t v) {
  f.seekp(at);
  for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetLe32(std::fstream& f, std::streamoff at) {
  f.seekg(at);
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(f.get())) << (8 * i);
  return v;
}

// Gives DAT\REZR.DAT `slots` live record slots without writing them.
void GrowResults(uint32_t slots) {
  std::fstream f("DAT/REZR.DAT", std::ios::binary | std::ios::in | std::ios::out);
  f.seekg(19);
  const uint32_t record_length = static_cast<uint8_t>(f.get()) | static_cast<uint8_t>(f.get()) << 8;
  const uint32_t first_slot = GetLe32(f, 21);
  PutLe32(f, 5, slots);   // slots
  PutLe32(f, 25, slots);  // highest live record
  PutLe32(f, 29, 1);      // lowest live record
  f.close();
  fs::resize_file("DAT/REZR.DAT", first_slot + static_cast<uint64_t>(record_length) * slots);
}

// True when the first key wait was the menu's (not a stop screen's).
bool RunToMenu(pc::Headless& h) {
  screen::ResetState();
  data::ResetProgramState();
  h.keyboard.keys.clear();
  bool menu = false;
  h.keyboard.on_idle = [&] {
    menu = h.Text(10, 31, 19) == "     УПРАЖНЕНИЯ    ";
    throw AtMenu{};
  };
  try {
    shell::RunProgram();
  } catch (const AtMenu&) {
  }
  return menu;
}

void StartToMenu(benchmark::State& state) {
  const uint32_t results = static_cast<uint32_t>(state.range(0));
  char tmpl[] = "/tmp/kv-startup-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const fs::path old = fs::current_path();
  fs::current_path(tmpl);
  fs::create_directory("DAT");
  setenv("COMSPEC", "/bin/true", 1);
  pc::Headless h;
  RunToMenu(h);  // creates the files
  if (results > 0) GrowResults(results);
  bool all_menu = true;
  for (auto _ : state) all_menu = RunToMenu(h) && all_menu;
  files::OPEN(data::REZ);
  const uint32_t records = files::RECORDS(data::REZ);
  files::CLOSE(data::REZ);
  if (!all_menu || records != results) state.SkipWithError("the menu was not reached");
  state.counters["REZR_records"] = records;
  fs::current_path(old);
  fs::remove_all(tmpl);
}
BENCHMARK(StartToMenu)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
