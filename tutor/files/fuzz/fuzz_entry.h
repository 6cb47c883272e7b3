// The fuzz target's entry point, shared by the libFuzzer program and the
// CTest test that replays the seeds: builds a data file and its key files
// from the input (fuzz_input.h), opens them and reads them every way the
// statements can, or writes on them. Only posted codes and files::Halt may
// come out of that;
// a walk that does not end within what the files could hold is a hang and
// traps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tutor/files/decl.h"

namespace filesfuzz {

// The declarations an input can choose (flags bits 2-7 modulo their count).
const std::vector<files::FileDecl>& Declarations();

struct RunResult {
  bool halted = false;
  int open_code = -1;        // what SHARE or OPEN posted; -1 when it halted
  long record_scan = 0;      // records met by NEXT in record-number order
  std::vector<long> key_scans;  // entries met by NEXT in each key's order
  long acknowledged = 0;     // kWrite: records the writes acknowledged
};

// kRead reads the opened files every way; kWrite adds, rewrites and deletes
// records on them and traps when a record that a statement acknowledged is
// written over later.
enum class Mode { kRead, kWrite };

// Works in the current directory (the files go to DAT below it). Writes
// halt reports to /dev/null instead of a dump file.
RunResult RunOne(const uint8_t* data, size_t size, Mode mode = Mode::kRead);

// Seeds: valid files made by the layer (every declaration, several record
// counts, with and without deleted slots), in the patched form without
// patches and in the raw form with the real bytes.
struct Seed {
  std::string name;
  std::string bytes;
  long live_records;  // what a clean run must read
  size_t full_keys;   // keys that hold every record (the raw form has only
                      // the first key file of the records, the others empty)
};
std::vector<Seed> MakeSeeds();

}  // namespace filesfuzz
