/*
 * Provides DOS-style file access on top of POSIX descriptors: names are matched without regard to
 * letter case, errno values become DOS error codes, and sharing modes and record locks are
 * byte-range locks that belong to one open. Open and Create resolve the name, open the file and
 * claim the sharing bytes before the object takes the descriptor, and reads and writes then go to
 * explicit offsets. Process-wide counters and fault settings let tests make a chosen operation
 * fail.
 */
#include "pc/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "pc/machine.h"

namespace pc {

namespace {

// Set on failure and not cleared by success, so it means something only after a call that reported
// an error.
int g_last_dos_error = 0;

// Both counts run on for the life of the process; faults are placed relative to them.
uint64_t g_io_count = 0;
uint64_t g_write_count = 0;
uint64_t g_fault_at = 0;  // 0: none armed
DosFault g_fault = DosFault::kNone;
bool g_fault_sticky = false;
int g_slow_open_ms = 0;

// An open or create: the display is presented, since the step may take
// long (a file server), and the tests' slowing applies.
void BeforeOpen() {
  Present();
  if (g_slow_open_ms <= 0) return;
  struct timespec ts{g_slow_open_ms / 1000, (g_slow_open_ms % 1000) * 1000000L};
  // nanosleep puts the time left back into ts, so a signal does not shorten the delay.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

DosFaultCount g_fault_count = DosFaultCount::kOperations;
bool g_fault_hit = false;  // the armed fault has struck (for a sticky one)

// Counts one operation; returns the fault to apply to it.
DosFault NextIo(bool write = false) {
  ++g_io_count;
  if (write) ++g_write_count;
  if (g_fault == DosFault::kNone || g_fault_at == 0) return DosFault::kNone;
  // After the first strike a sticky fault hits every later operation, reads included, even if
  // writes were being counted; a single fault is over.
  if (g_fault_hit) return g_fault_sticky ? g_fault : DosFault::kNone;
  const bool counted = g_fault_count == DosFaultCount::kOperations || write;
  const uint64_t n = g_fault_count == DosFaultCount::kOperations ? g_io_count : g_write_count;
  if (!counted || n != g_fault_at) return DosFault::kNone;
  g_fault_hit = true;
  return g_fault;
}

int Fail(int err, DosOp op) {
  g_last_dos_error = DosErrorFromErrno(err, op);
  return g_last_dos_error;
}

// Anything but kEio becomes ENOSPC, so a short-write fault that strikes a read, truncate or commit
// shows up as disk full.
int FaultErrno(DosFault f) { return f == DosFault::kEio ? EIO : ENOSPC; }

// Accepts both slashes and drops empty parts: "\DAT\\X" gives DAT and X. The leading slash is
// lost, so the caller has to test for it first.
std::vector<std::string> SplitDos(std::string_view name) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// The entry of dir spelled like `name` in another letter case, if any.
std::string FindFolded(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  // A directory that cannot be listed leaves the name as given, and the later open reports the
  // error.
  if (!d) return name;
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string CurrentDir() {
  std::vector<char> buf(PATH_MAX);
  if (!getcwd(buf.data(), buf.size())) return ".";
  return buf.data();
}

bool LockOp(int fd, int cmd, short type, int64_t off, int64_t len) {
  struct flock fl;
  // The OFD lock commands require l_pid to be 0, which this clearing ensures.
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off;
  fl.l_len = len;
  for (;;) {
    if (fcntl(fd, cmd, &fl) == 0) return true;
    // errno is left as fcntl set it, because callers translate it or test it for a conflict.
    if (errno != EINTR) return false;
  }
}

}  // namespace

int DosErrorFromErrno(int err, DosOp op) {
  switch (err) {
    case 0: return dos_error::kNone;
    // The operation decides: a failed open lacks the file, while Create passes kOther because what
    // it lacks is the directory.
    case ENOENT: return op == DosOp::kOpen ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE: return dos_error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return dos_error::kAccessDenied;
    case EBADF: return dos_error::kInvalidHandle;
    case ENOMEM: return dos_error::kInsufficientMemory;
    case EROFS: return dos_error::kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos_error::kDiskFull;
    case EAGAIN:
    case EDEADLK: return dos_error::kLockViolation;
    case EIO:
      return op == DosOp::kRead ? dos_error::kReadFault
             : op == DosOp::kWrite ? dos_error::kWriteFault
                                   : dos_error::kGeneralFailure;
    default: return dos_error::kGeneralFailure;
  }
}

std::string_view DosErrorText(int code) {
  switch (code) {
    case 0: return "";
    case 1: return "INVALID FUNCTION";
    case 2: return "FILE NOT FOUND";
    case 3: return "PATH NOT FOUND";
    case 4: return "TOO MANY OPEN FILES";
    case 5: return "ACCESS DENIED";
    case 6: return "INVALID HANDLE";
    case 8: return "INSUFFICIENT MEMORY";
    case 19: return "DISK WRITE PROTECTED";
    case 29: return "WRITE FAULT";
    case 30: return "READ FAULT";
    case 31: return "GENERAL FAILURE";
    case 32: return "SHARING VIOLATION";
    case 33: return "LOCK VIOLATION";
    case 39: return "DISK FULL";
    default: return "UNKNOWN DOS ERROR";
  }
}

int LastDosError() { return g_last_dos_error; }

// Resolves the name part by part, looking up each part in the path found so far. An exact spelling
// wins over a folded one, and a part without a match is kept as written, so the name of a file yet
// to be created passes through. With a current directory /w that holds "dat", the name "DAT\NEW"
// becomes /w/dat/NEW.
std::string HostPath(std::string_view dos_name) {
  bool absolute = !dos_name.empty() && (dos_name[0] == '\\' || dos_name[0] == '/');
  std::string path = absolute ? "" : CurrentDir();
  for (const std::string& part : SplitDos(dos_name)) {
    std::string dir = path.empty() ? "/" : path;
    struct stat st;
    // The current directory may be "/" itself, and adding a slash to it would give "//".
    std::string exact = (path == "/" ? "" : path) + "/" + part;
    if (part == "." || part == ".." || stat(exact.c_str(), &st) == 0) {
      path = exact;
    } else {
      path = (path == "/" ? "" : path) + "/" + FindFolded(dir, part);
    }
  }
  return path.empty() ? "/" : path;
}

int TakeModeOf(const std::string& path, const std::string& data_file) {
  struct stat model, made;
  if (stat(path.c_str(), &made) != 0) return Fail(errno, DosOp::kOther);
  // The data file itself, just made, follows its directory.
  if (stat(data_file.c_str(), &model) != 0 || (model.st_dev == made.st_dev && model.st_ino == made.st_ino)) {
    // "/a/x" gives "/a", "/x" gives "/", and a bare "x" gives ".".
    const std::size_t slash = data_file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : data_file.substr(0, slash);
    if (stat(dir.c_str(), &model) != 0) return Fail(errno, DosOp::kOther);
  }
  // A directory's execute bits mean search permission, so they are dropped for a file: 0775 gives
  // 0664. A model file passes on all nine permission bits.
  const mode_t mode = S_ISDIR(model.st_mode) ? (model.st_mode & 0666) : (model.st_mode & 0777);
  // The owner where this process may give it, else the group alone; a
  // refused group is left. chown comes first: it may clear setgid bits.
  if (::chown(path.c_str(), model.st_uid, model.st_gid) != 0 &&
      ::chown(path.c_str(), static_cast<uid_t>(-1), model.st_gid) != 0) {
    // A group this account is no member of: the file keeps the one it has.
  }
  if (::chmod(path.c_str(), mode) != 0) return Fail(errno, DosOp::kOther);
  return 0;
}

// Reports only success or failure; LastDosError keeps its earlier value.
bool DosRemove(std::string_view dos_name) { return unlink(HostPath(dos_name).c_str()) == 0; }

bool DosExists(std::string_view dos_name) {
  struct stat st;
  return stat(HostPath(dos_name).c_str(), &st) == 0;
}

DosFile::~DosFile() { Close(); }

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(other.fd_), access_(other.access_), path_(std::move(other.path_)), writes_(other.writes_) {
  // Otherwise the destructor of the moved-from object would close the shared descriptor and drop
  // its locks.
  other.fd_ = -1;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  // On self-assignment Close would throw away the very descriptor to be kept.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    access_ = other.access_;
    path_ = std::move(other.path_);
    writes_ = other.writes_;
    other.fd_ = -1;
  }
  return *this;
}

void DosFile::Close() {
  if (fd_ >= 0) ::close(fd_);  // drops every OFD lock of this open
  fd_ = -1;
}

namespace {

// Takes the sharing-mode bytes for an open fd; 0 or 5.
int TakeSharing(int fd, DosAccess access, DosShare share) {
  // Writers and write-deniers each hold a shared lock on their own byte, so several of one kind
  // can coexist. An open first claims its bytes and then looks for the opposite kind. In this
  // order two racing opens cannot both miss each other, though both may be refused. Example: with
  // a read-write open in place, a deny-write open takes kDenyWriteByte, finds kWriterByte held and
  // gets error 5.
  bool writes = access == DosAccess::kReadWrite;
  bool denies = share == DosShare::kDenyWrite;
  if (writes && !LockOp(fd, F_OFD_SETLK, F_RDLCK, DosFile::kWriterByte, 1))
    return dos_error::kAccessDenied;
  if (denies && !LockOp(fd, F_OFD_SETLK, F_RDLCK, DosFile::kDenyWriteByte, 1))
    return dos_error::kAccessDenied;
  auto other_holds = [fd](int64_t byte) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    // A write lock conflicts even with shared holders, so the query finds them. It sets no lock,
    // so it also works on a read-only descriptor, and it ignores this open's own locks, so a
    // read-write, deny-write open does not refuse itself.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    // If the query fails the byte counts as held, and the open is refused.
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
  };
  // Bytes claimed above stay locked on refusal until the caller closes the descriptor.
  if (writes && other_holds(DosFile::kDenyWriteByte)) return dos_error::kAccessDenied;
  if (denies && other_holds(DosFile::kWriterByte)) return dos_error::kAccessDenied;
  return 0;
}

}  // namespace

int DosFile::Open(std::string_view dos_name, DosAccess access, DosShare share) {
  // The old file is given up first, so a failed open leaves the object closed.
  Close();
  BeforeOpen();
  std::string path = HostPath(dos_name);
  int flags = (access == DosAccess::kReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  int fd;
  // Reads need not touch the access time (DOS kept none); O_NOATIME is
  // refused (EPERM) on another user's file, which then opens without it.
  do fd = ::open(path.c_str(), flags | O_NOATIME); while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EPERM)
    do fd = ::open(path.c_str(), flags); while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) {
      // DOS tells a missing file from a missing directory.
      std::string dir = path.substr(0, path.rfind('/'));
      struct stat st;
      // ENOTDIR is passed because it maps to path not found. The directory is empty for a file
      // right under the root, which needs no test.
      if (!dir.empty() && stat(dir.c_str(), &st) != 0) return Fail(ENOTDIR, DosOp::kOpen);
    }
    return Fail(err, DosOp::kOpen);
  }
  struct stat st;
  // A read-only open of a directory succeeds on POSIX, so it has to be turned away here.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail(EACCES, DosOp::kOpen);
  }
  if (int e = TakeSharing(fd, access, share)) {
    ::close(fd);
    // TakeSharing returns a DOS code already, so it must not go through Fail, which expects an
    // errno.
    g_last_dos_error = e;
    return e;
  }
  fd_ = fd;
  access_ = access;
  path_ = std::move(path);
  return 0;
}

int DosFile::Create(std::string_view dos_name, DosShare share, const std::string& mode_of) {
  Close();
  BeforeOpen();
  std::string path = HostPath(dos_name);
  int fd;
  // O_TRUNC is left out on purpose: an existing file keeps its contents until the sharing bytes
  // are held.
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666); while (fd < 0 && errno == EINTR);
  // A create that finds no file (ENOENT) finds no directory.
  if (fd < 0) return Fail(errno, errno == ENOENT ? DosOp::kOther : DosOp::kOpen);
  // A create always counts as a writer, so another open that denies writing refuses it.
  if (int e = TakeSharing(fd, DosAccess::kReadWrite, share)) {
    ::close(fd);
    g_last_dos_error = e;
    return e;
  }
  // Cut only after the sharing check, so a refused create destroys nothing.
  if (ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    return Fail(err, DosOp::kWrite);
  }
  fd_ = fd;
  access_ = DosAccess::kReadWrite;
  path_ = std::move(path);
  // A file system that keeps no modes leaves the file as it made it.
  if (!mode_of.empty()) (void)TakeModeOf(path_, mode_of);
  return 0;
}

int DosFile::ReadAt(uint64_t off, void* buf, std::size_t n, std::size_t* got) {
  *got = 0;
  if (fd_ < 0) return g_last_dos_error = dos_error::kInvalidHandle;
  KeepPresented();
  if (DosFault f = NextIo(); f != DosFault::kNone) return Fail(FaultErrno(f), DosOp::kRead);
  auto* p = static_cast<char*>(buf);
  while (*got < n) {
    ssize_t r = ::pread(fd_, p + *got, n - *got, static_cast<off_t>(off + *got));
    if (r < 0) {
      if (errno == EINTR) continue;
      // *got still tells how many bytes arrived before the error.
      return Fail(errno, DosOp::kRead);
    }
    // End of file is no error: 100 bytes asked for at offset 80 of a 120-byte file return 0 with
    // *got at 40, so callers must compare *got with n.
    if (r == 0) break;
    *got += static_cast<std::size_t>(r);
  }
  return 0;
}

int DosFile::WriteAt(uint64_t off, const void* buf, std::size_t n) {
  if (fd_ < 0) return g_last_dos_error = dos_error::kInvalidHandle;
  // Counts attempts: a write refused for access or struck by a fault is included.
  ++writes_;
  if (access_ != DosAccess::kReadWrite) return g_last_dos_error = dos_error::kAccessDenied;
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  KeepPresented();
  DosFault f = NextIo(true);
  if (f == DosFault::kEio || f == DosFault::kEnospc) return Fail(FaultErrno(f), DosOp::kWrite);
  // Half the bytes really reach the file before the failure is reported: n = 7 writes 3.
  std::size_t limit = f == DosFault::kShortWrite ? n / 2 : n;
  while (done < limit) {
    ssize_t r = ::pwrite(fd_, p + done, limit - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Fail(errno, DosOp::kWrite);
    }
    done += static_cast<std::size_t>(r);
  }
  if (done < n) return Fail(ENOSPC, DosOp::kWrite);  // the injected short write
  return 0;
}

int DosFile::Truncate(uint64_t size) {
  if (fd_ < 0) return g_last_dos_error = dos_error::kInvalidHandle;
  ++writes_;
  // Counted as an operation but not as a write, so a fault set by write count cannot first strike
  // here, although writes_ has gone up.
  if (DosFault f = NextIo(); f != DosFault::kNone) return Fail(FaultErrno(f), DosOp::kWrite);
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return Fail(errno, DosOp::kWrite);
  return 0;
}

int DosFile::Size(uint64_t* size) {
  *size = 0;
  if (fd_ < 0) return g_last_dos_error = dos_error::kInvalidHandle;
  struct stat st;
  // Asks the system each time, so growth made through another open is seen.
  if (fstat(fd_, &st) != 0) return Fail(errno, DosOp::kOther);
  *size = static_cast<uint64_t>(st.st_size);
  return 0;
}

int DosFile::Commit() {
  if (fd_ < 0) return g_last_dos_error = dos_error::kInvalidHandle;
  Present();
  if (DosFault f = NextIo(); f != DosFault::kNone) return Fail(FaultErrno(f), DosOp::kWrite);
  // Flushes the data and the metadata needed to read it back, such as a changed size, but not the
  // timestamps.
  if (::fdatasync(fd_) != 0) return Fail(errno, DosOp::kWrite);
  return 0;
}

int DosFile::TryLock(int64_t off, int64_t len) {
  if (fd_ < 0) return g_last_dos_error = dos_error::kInvalidHandle;
  // An exclusive lock needs a descriptor open for writing, so a read-only open takes a shared one,
  // and two such opens can hold the same range together.
  short type = access_ == DosAccess::kReadWrite ? F_WRLCK : F_RDLCK;
  if (LockOp(fd_, F_OFD_SETLK, type, off, len)) return 0;
  return Fail(errno, DosOp::kOther);
}

int DosFile::WaitLock(int64_t off, int64_t len) {
  if (fd_ < 0) return g_last_dos_error = dos_error::kInvalidHandle;
  short type = access_ == DosAccess::kReadWrite ? F_WRLCK : F_RDLCK;
  // The attempt without waiting comes first so that AboutToBlock runs only on a real conflict;
  // other errors return at once.
  if (LockOp(fd_, F_OFD_SETLK, type, off, len)) return 0;
  if (errno != EAGAIN && errno != EACCES) return Fail(errno, DosOp::kOther);
  AboutToBlock();  // another open holds it: this wait may be long
  // LockOp retries after EINTR, so a signal does not end the wait.
  if (LockOp(fd_, F_OFD_SETLKW, type, off, len)) return 0;
  return Fail(errno, DosOp::kOther);
}

int DosFile::Unlock(int64_t off, int64_t len) {
  if (fd_ < 0) return g_last_dos_error = dos_error::kInvalidHandle;
  // Releasing a range that is not locked also succeeds.
  if (LockOp(fd_, F_OFD_SETLK, F_UNLCK, off, len)) return 0;
  return Fail(errno, DosOp::kOther);
}

// Tests the single byte at `off` and ignores locks of this same open. A closed file or a failed
// query gives false, so false is no proof that the byte is free.
bool DosFile::OtherHoldsLock(int64_t off) {
  if (fd_ < 0) return false;
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off;
  fl.l_len = 1;
  if (fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Any failure gives false, not just a conflict, and LastDosError is left alone.
bool DosFile::LockIfFree(int64_t off, int64_t len, bool shared) {
  if (fd_ < 0) return false;
  short type = shared || access_ != DosAccess::kReadWrite ? F_RDLCK : F_WRLCK;
  return LockOp(fd_, F_OFD_SETLK, type, off, len);
}

void DosFile::UnlockInSignal(int64_t off, int64_t len) noexcept {
  if (fd_ < 0) return;
  // The interrupted code may be about to read errno, so it must come back unchanged.
  int saved = errno;
  LockOp(fd_, F_OFD_SETLK, F_UNLCK, off, len);
  errno = saved;
}

void InjectDosFault(uint64_t k, DosFault fault, bool sticky, DosFaultCount count) {
  const uint64_t base = count == DosFaultCount::kOperations ? g_io_count : g_write_count;
  // k counts from now: with 40 operations done, k = 3 strikes number 43. k = 0 arms nothing.
  g_fault_at = k == 0 ? 0 : base + k;
  g_fault = fault;
  g_fault_sticky = sticky;
  g_fault_count = count;
  g_fault_hit = false;
}

// Leaves the counters and the open delay as they are.
void ClearDosFaults() {
  g_fault_at = 0;
  g_fault = DosFault::kNone;
  g_fault_sticky = false;
  g_fault_count = DosFaultCount::kOperations;
  g_fault_hit = false;
}

uint64_t DosIoCount() { return g_io_count; }

// Stays in force until set again; zero or less turns the delay off.
void SlowDosOpens(int ms) { g_slow_open_ms = ms; }

}  // namespace pc
