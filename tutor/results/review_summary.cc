#include "tutor/results/review_summary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "pc/dos_file.h"
#include "tutor/files/statements.h"
#include "tutor/results/summary.h"

namespace results {

namespace {

// The lock of the review: one byte of a file beside REE that holds no data.
// Held (waiting for it) while REE is emptied and refilled; a workstation
// that dies holding it lets it go with its last descriptor.
class ReviewLock {
 public:
  ReviewLock() {
    const std::string name = data::REE.layout().NameWithExtension("LCK");
    int e = file_.Open(name, pc::DosAccess::kReadWrite, pc::DosShare::kDenyNone);
    if (e == pc::dos_error::kFileNotFound) e = file_.Create(name, pc::DosShare::kDenyNone);
    // Without the file (a data directory that takes no new file) REE is
    // written as it would be on a single workstation.
    locked_ = e == 0 && file_.WaitLock(0, 1) == 0;
  }
  ~ReviewLock() {
    if (locked_) file_.Unlock(0, 1);
  }
  ReviewLock(const ReviewLock&) = delete;
  ReviewLock& operator=(const ReviewLock&) = delete;

 private:
  pc::DosFile file_;
  bool locked_ = false;
};

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// n in base 36, upper case, at least `digits` digits.
std::string Base36(unsigned long n, std::size_t digits) {
  std::string out;
  do {
    out.insert(out.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36]);
    n /= 36;
  } while (n > 0);
  if (out.size() < digits) out.insert(0, digits - out.size(), '0');
  return out;
}

// Where a workstation may keep its own summary: $TMPDIR, then /tmp.
std::vector<std::string> TemporaryDirectories() {
  std::vector<std::string> out;
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && tmp[0] == '/') {
    std::string t = tmp;
    while (t.size() > 1 && t.back() == '/') t.pop_back();
    if (t != "/tmp") out.push_back(t);
  }
  out.push_back("/tmp");
  return out;
}

constexpr int kNamesPerDirectory = 64;

}  // namespace

ReviewSummary::ReviewSummary() {
  namespace fs = std::filesystem;
  // A DOS name is upper-cased and every part of it must be a name of at
  // most 8 + 3 characters: the directory is "KV" and the process number in
  // six base-36 digits, with a serial number as its extension (a directory
  // that a workstation killed earlier left behind is passed over).
  const std::string name_start = "/KV" + Base36(static_cast<unsigned long>(getpid()), 6) + ".";
  for (const std::string& base : TemporaryDirectories()) {
    const std::string prefix = base + name_start;  // then the serial number
    for (int n = 0; n < kNamesPerDirectory; ++n) {
      const std::string dir = prefix + Base36(static_cast<unsigned long>(n), 1);
      if (::mkdir(dir.c_str(), 0700) != 0) {
        if (errno == EEXIST) continue;
        break;  // this temporary directory takes nothing
      }
      // The upper-cased name must lead back to this directory, not to
      // another one whose name differs only in letter case.
      auto file = std::make_unique<data::ReeFile>(Upper(dir) + "/REZ1.DAT");
      if (pc::HostPath(Upper(dir)) == dir) {
        files::CREATE(*file);  // leaves it open, denying writes to others
        if (files::ERRORCODE() == 0) {
          dir_ = dir;
          own_ = std::move(file);
          return;
        }
      }
      std::error_code ec;
      fs::remove_all(dir, ec);
      break;
    }
  }
}

ReviewSummary::~ReviewSummary() {
  if (!own_) return;
  try {
    files::CLOSE(*own_);
  } catch (...) {
    // A file that cannot even be closed goes with its directory all the same.
  }
  own_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ReviewSummary::Build() {
  if (!own_) {
    ReviewLock lock;
    BuildSummary(data::REE);
    return;
  }
  BuildSummary(*own_);
  PublishSummary(*own_);
}

void PublishSummary(data::ReeFile& from) {
  ReviewLock lock;
  files::EMPTY(data::REE);
  files::SET(from);
  for (;;) {
    files::NEXT(from);
    if (files::ERRORCODE() != 0) break;
    data::REE.ClearRecord();
    data::REE.KU = from.KU.get();
    data::REE.REZZ = from.REZZ.get();
    data::REE.DATA = from.DATA.get();
    files::ADD(data::REE);
  }
}

}  // namespace results
