// The data-file layer names its files DAT\... below the current directory;
// the compiler works in the directory that holds a DAT and goes back
// afterwards, whatever happens.
#pragma once

#include <filesystem>
#include <system_error>

namespace material {

class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    old_ = std::filesystem::current_path(ec);
    std::filesystem::current_path(dir, ec);
    ok_ = !ec;
  }
  ~InDirectory() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  bool ok() const { return ok_; }

 private:
  std::filesystem::path old_;
  bool ok_ = false;
};

}  // namespace material
