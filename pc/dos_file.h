// DOS file services on Linux: sharing modes, one-byte region locks, DOS
// error numbers and DOS names.
//
// Steps that can take long present the display first (pc/machine.h): an
// open, a create and a commit; a lock that another open holds is waited
// for only after AboutToBlock. Reads and writes keep it presented.
//
// Locks are open-file-description locks (F_OFD_SETLK/F_OFD_SETLKW): they
// belong to one open of the file, so two DosFile objects on the same path
// exclude each other even in one process, and closing another descriptor of
// the file does not drop them. Linux does not enforce DOS sharing modes;
// every open keeps them with shared locks on two bytes far beyond any data:
//   kWriterByte  held (shared) by every open with write access,
//   kDenyWriteByte held (shared) by every deny-write open.
// A writer takes its byte and then looks for another open's deny-write byte,
// a deny-writer takes its byte and looks for another open's writer byte; a
// race can make both fail, never both succeed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

enum class DosAccess { kRead, kReadWrite };
// Compatibility mode (what DOS 2 offers) behaves as deny-none here.
enum class DosShare { kCompat, kDenyNone, kDenyWrite };

// DOS error numbers used by the file services. Disk full has no number
// before DOS 4 (a DOS 2/3 write simply comes back short); it is reported
// as 39, the number later DOS versions give it.
namespace dos_error {
inline constexpr int kNone = 0;
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kWriteProtected = 19;
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kDiskFull = 39;
}  // namespace dos_error

enum class DosOp { kOpen, kRead, kWrite, kOther };

// The one place where errno becomes a DOS error number.
int DosErrorFromErrno(int err, DosOp op);
// The text of a DOS error number, e.g. "ACCESS DENIED"; "" for 0.
std::string_view DosErrorText(int code);
// The number of the last DOS error any DosFile operation met (0 at start).
int LastDosError();

// A DOS name (backslashes, any letter case, relative to the current
// directory) as a host path: each component that exists in another letter
// case is found under its stored spelling; a missing one keeps the name as
// given. The result is absolute.
std::string HostPath(std::string_view dos_name);
// The one rule for files made in a data directory that several accounts
// share (a group, a setgid directory): the file at host path `path`, just
// made by this process, takes the permission bits, the group and, where
// this process may give it (root), the owner of `data_file`, the data file
// it belongs to; when that does not exist or is this file (a new data
// file), of the directory it lies in, whose read and write bits it takes (execute,
// setgid and sticky are a directory's own). So one account's repair never
// locks the others out. What this account may not change (a group it is no
// member of) stays as the system made it. 0 or a DOS error.
int TakeModeOf(const std::string& path, const std::string& data_file);

// Deletes a file by DOS name; true when it was there.
bool DosRemove(std::string_view dos_name);
bool DosExists(std::string_view dos_name);

class DosFile {
 public:
  // Byte offsets of the sharing-mode locks (far beyond any data).
  static constexpr int64_t kWriterByte = int64_t{1} << 62;
  static constexpr int64_t kDenyWriteByte = kWriterByte + 1;

  DosFile() = default;
  ~DosFile();
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Each returns 0 or a DOS error number.
  int Open(std::string_view dos_name, DosAccess access, DosShare share);
  // Creates the file anew (an existing one is cut to 0 bytes), read/write.
  // With `mode_of` (the host path of the data file it belongs to) it takes
  // that file's mode by TakeModeOf.
  int Create(std::string_view dos_name, DosShare share, const std::string& mode_of = {});
  void Close();
  bool is_open() const { return fd_ >= 0; }
  bool writable() const { return access_ == DosAccess::kReadWrite; }
  // The absolute host path of the open file.
  const std::string& path() const { return path_; }

  // Reads up to n bytes at off; *got receives the count (short at the end
  // of the file).
  int ReadAt(uint64_t off, void* buf, std::size_t n, std::size_t* got);
  // Writes all n bytes at off or fails.
  int WriteAt(uint64_t off, const void* buf, std::size_t n);
  int Truncate(uint64_t size);
  int Size(uint64_t* size);
  // Flushes the file's data to the disk (fdatasync).
  int Commit();

  // Exclusive lock of len bytes at off (a shared lock when the file is open
  // for reading only, since Linux refuses write locks then). TryLock
  // returns 33 when another open holds a conflicting lock.
  int TryLock(int64_t off, int64_t len);
  int WaitLock(int64_t off, int64_t len);
  int Unlock(int64_t off, int64_t len);
  // True when another open description holds a lock on the byte that
  // conflicts with an exclusive lock (a lock of this open never counts).
  bool OtherHoldsLock(int64_t off);
  // Takes the lock (exclusive, or shared when `shared` or the file is open
  // for reading only) when nothing conflicts; never waits, and a refusal is
  // not a DOS error (LastDosError stays as it was).
  bool LockIfFree(int64_t off, int64_t len, bool shared = false);
  // Unlocks as Unlock does, touching nothing but the lock: safe in a signal
  // handler.
  void UnlockInSignal(int64_t off, int64_t len) noexcept;
  // Writes and truncations made through this object so far: what was read
  // before and is still held in memory may be stale once this changes.
  uint64_t writes() const { return writes_; }

 private:
  int fd_ = -1;
  DosAccess access_ = DosAccess::kRead;
  std::string path_;
  uint64_t writes_ = 0;
};

// Fault injection for tests: the k-th read or write (k = 1 the next one)
// counted over all DosFile reads, writes, truncations and commits of the
// process fails (or, with kWrites, the k-th WriteAt counted over writes
// alone: a kill point at a chosen write, whatever the reads before it);
// with `sticky` every later operation fails too.
enum class DosFault { kNone, kEio, kEnospc, kShortWrite };
enum class DosFaultCount { kOperations, kWrites };
void InjectDosFault(uint64_t k, DosFault fault, bool sticky = false,
                    DosFaultCount count = DosFaultCount::kOperations);
void ClearDosFaults();
// Reads, writes, truncations and commits done so far by the process.
uint64_t DosIoCount();
// Tests: every later Open and Create first sleeps ms (0: no more), as on a
// slow file server.
void SlowDosOpens(int ms);

}  // namespace pc
