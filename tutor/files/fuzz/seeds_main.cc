// Writes the seed corpus of the fuzz target into a directory: valid files
// made by the layer, in both input forms.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/headless.h"
#include "tutor/files/fuzz/fuzz_entry.h"
#include "tutor/files/stress/workstations.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS-DIRECTORY\n", argv[0]);
    return 2;
  }
  std::filesystem::path out = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(out);
  pc::Headless machine;
  stress::TempDir work;
  int n = 0;
  for (const auto& seed : filesfuzz::MakeSeeds()) {
    std::ofstream f(out / ("seed_" + seed.name), std::ios::binary | std::ios::trunc);
    f.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
    ++n;
  }
  std::printf("%d seeds in %s\n", n, out.c_str());
  return 0;
}
