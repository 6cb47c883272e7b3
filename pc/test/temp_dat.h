// Test support: a fresh directory under /tmp with an empty DAT in it, made
// the working directory between Enter and Leave (the programs open DAT\...
// from the current directory); Leave goes back and removes it with all in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pc::test {

class TempDat {
 public:
  TempDat() = default;
  TempDat(const TempDat&) = delete;
  TempDat& operator=(const TempDat&) = delete;
  ~TempDat() { Leave(); }

  // False when the directory cannot be made; `tag` names it for whoever
  // finds one left behind.
  bool Enter(const std::string& tag) {
    std::string name = "/tmp/kv-" + tag + "-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) return false;
    dir_ = name;
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::filesystem::create_directory("DAT");
    return true;
  }
  void Leave() {
    if (dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::current_path(old_cwd_, ignored);
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_, old_cwd_;
};

}  // namespace pc::test
