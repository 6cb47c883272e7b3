// libFuzzer programs: damaged data and key files read every way
// (files_fuzz), or written on (files_fuzz_write, KV_FUZZ_WRITES); see
// fuzz_entry.h. Built only with clang and KV_FUZZ=ON; scripts/fuzz.sh runs
// them.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/headless.h"
#include "tutor/files/fuzz/fuzz_entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static pc::Headless machine;  // a clock that does not really sleep
  // The files of each input go to a directory of this process, in memory
  // when /dev/shm is there (flushes cost nothing).
  std::string tmpl = access("/dev/shm", W_OK) == 0 ? "/dev/shm/kv-fuzz-XXXXXX" : "/tmp/kv-fuzz-XXXXXX";
  if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) {
    std::perror("kv fuzz work directory");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef KV_FUZZ_WRITES
  filesfuzz::RunOne(data, size, filesfuzz::Mode::kWrite);
#else
  filesfuzz::RunOne(data, size);
#endif
  return 0;
}
