#include "tutor/files/detail/header_lock.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "pc/machine.h"
#include "tutor/files/detail/file_state.h"
#include "tutor/files/statements.h"

namespace files::detail {

namespace {

// A workstation that has to wait for the header lock holds a shared lock on
// this byte of the data file while it waits, so that the workstation that
// released the lock can tell that someone waits (Linux shows lock holders,
// not waiters). It lies beside the two sharing-mode bytes of pc::DosFile, far
// beyond any data.
constexpr int64_t kWaiterByte = pc::DosFile::kWriterByte + 2;
// After a release, the longest a workstation leaves the lock to one that
// waits for it before it takes it again itself.
constexpr int64_t kLetGoMaxNs = 20'000'000;
constexpr long kLetGoPollNs = 50'000;
// Statements under one lock between two looks for a waiting workstation.
constexpr uint32_t kLookForWaiterEvery = 256;
constexpr int kMaxFiles = 64;

// The shared files open in the process, as the timer's handler sees them.
std::atomic<DataFile*> g_files[kMaxFiles];
// When the timer fires next; 0 while it is disarmed.
std::atomic<int64_t> g_timer_due{0};
timer_t g_timer;
bool g_timer_made = false;
std::atomic<uint64_t> g_last_wait_ns{0};

int Signal() { return SIGRTMIN; }

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// Signal-safe.
void SetTimer(int64_t at) {
  itimerspec its{};
  if (at) {
    its.it_value.tv_sec = at / 1'000'000'000;
    its.it_value.tv_nsec = at % 1'000'000'000;
  }
  g_timer_due.store(at);
  timer_settime(g_timer, TIMER_ABSTIME, &its, nullptr);
}

// Outside the handler the timer is set with its signal blocked, so that
// g_timer_due always names the time the timer is really set for.
void SetTimerOutsideHandler(int64_t at) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, Signal());
  pthread_sigmask(SIG_BLOCK, &block, &old);
  SetTimer(at);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Releases f's lock if it is kept between statements; true when this call
// released it. Signal-safe.
bool ReleaseIfKept(DataFile& f) {
  FileState& fs = State(f);
  uint8_t kept = FileState::kLockKept;
  if (!fs.lock_state.compare_exchange_strong(kept, FileState::kLockReleasing)) return false;
  fs.dat.UnlockInSignal(0, 1);
  fs.lock_yield.store(true);
  fs.lock_state.store(FileState::kLockFree);
  return true;
}

// The bound of a kept lock holds while the program computes: the timer,
// set for the earliest deadline, releases every kept lock whose bound has
// passed. A lock held by a running statement is not touched (its writes
// may be half done, a key file's changing mark set); that statement lets
// go at its end. Runs on the thread that keeps the locks, between two of
// its instructions.
void OnTimer(int) {
  int saved = errno;
  g_timer_due.store(0);
  int64_t now = NowNs(), next = 0;
  for (auto& slot : g_files) {
    DataFile* f = slot.load();
    if (!f) continue;
    FileState& fs = State(*f);
    uint8_t state = fs.lock_state.load();
    if (state != FileState::kLockHeld && state != FileState::kLockKept) continue;
    int64_t deadline = fs.lock_deadline_ns.load();
    if (deadline > now) {
      if (!next || deadline < next) next = deadline;
      continue;
    }
    if (!ReleaseIfKept(*f)) fs.lock_due.store(true);
  }
  if (next) SetTimer(next);
  errno = saved;
}

// A forked child has no timer (timers are not inherited).
void InChildAfterFork() {
  g_timer_made = false;
  g_timer_due.store(0);
}

bool EnsureTimer() {
  if (g_timer_made) return true;
  struct sigaction sa {};
  sa.sa_handler = OnTimer;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  if (sigaction(Signal(), &sa, nullptr) != 0) return false;
  sigevent ev{};
  // The signal goes to this thread, the one that runs the statements.
  ev.sigev_notify = SIGEV_THREAD_ID;
  ev.sigev_signo = Signal();
  ev._sigev_un._tid = gettid();
  if (timer_create(CLOCK_MONOTONIC, &ev, &g_timer) != 0) return false;
  g_timer_made = true;
  return true;
}

// At the first take after a release: while another workstation waits for
// the lock, leave it time to take it. Without this pause a workstation
// that lets go and goes on takes the lock again before the woken waiter
// runs (Linux hands a released lock to nobody), and a writer waited
// seconds behind a scanner.
void LetWaiterGo(DataFile& f) {
  FileState& fs = State(f);
  if (!fs.dat.OtherHoldsLock(kWaiterByte)) return;
  const int64_t until = NowNs() + kLetGoMaxNs;
  const timespec pause{0, kLetGoPollNs};
  while (NowNs() < until && fs.dat.OtherHoldsLock(kWaiterByte) && !fs.dat.OtherHoldsLock(0))
    nanosleep(&pause, nullptr);
}

void InstallOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  pc::SetAboutToBlockHook(ReleaseKeptLocks);
  pthread_atfork(ReleaseKeptLocks, nullptr, InChildAfterFork);
  std::atexit(ReleaseKeptLocks);
}

}  // namespace

Entry EnterStatementLock(DataFile& f) {
  FileState& fs = State(f);
  for (;;) {
    uint8_t state = FileState::kLockKept;
    if (fs.lock_state.compare_exchange_strong(state, FileState::kLockHeld)) return Entry::kKept;
    if (state == FileState::kLockHeld) return Entry::kNested;
    if (state == FileState::kLockFree) {
      TakeHeaderLock(f);
      return Entry::kTaken;
    }
    sched_yield();  // being released by the handler
  }
}

void LeaveStatementLock(DataFile& f, bool keep) {
  FileState& fs = State(f);
  // Now and then a kept lock looks for a workstation that waits for it and
  // lets it go first, long before the bound: one look costs about as much
  // as a statement that takes the lock.
  const bool someone_waits = ++fs.lock_statements % kLookForWaiterEvery == 0 && fs.dat.OtherHoldsLock(kWaiterByte);
  if (!keep || someone_waits || !fs.lock_registered || !EnsureTimer()) {
    DropHeaderLock(f);
    return;
  }
  fs.lock_state.store(FileState::kLockKept);
  // The bound may have passed during the statement (the handler then left
  // the lock to it); set after the store above, so one of the two sees it.
  if (fs.lock_due.load()) {
    ReleaseIfKept(f);
    return;
  }
  int64_t due = g_timer_due.load(), deadline = fs.lock_deadline_ns.load();
  if (due != 0 && due <= deadline) return;  // the timer is set for it already
  // The first statement of a burst: one that took longer than the bound
  // (an ADD's flush on a slow disk) keeps nothing.
  if (NowNs() >= deadline) {
    ReleaseIfKept(f);
    return;
  }
  SetTimerOutsideHandler(deadline);
}

void TakeHeaderLock(DataFile& f) {
  FileState& fs = State(f);
  int64_t since = 0;
  if (fs.lock_yield.exchange(false)) {
    since = NowNs();
    LetWaiterGo(f);
  }
  if (!fs.dat.LockIfFree(0, 1)) {
    ReleaseKeptLocks();
    if (!since) since = NowNs();
    bool announced = fs.dat.LockIfFree(kWaiterByte, 1, true);
    // Where no region locking is offered the statement goes on without it.
    fs.dat.WaitLock(0, 1);
    if (announced) fs.dat.Unlock(kWaiterByte, 1);
  }
  g_last_wait_ns.store(since ? static_cast<uint64_t>(NowNs() - since) : 0);
  ++fs.lock_epoch;
  fs.lock_due.store(false);
  fs.lock_deadline_ns.store(NowNs() + kKeepNs);
  fs.lock_state.store(FileState::kLockHeld);
}

void DropHeaderLock(DataFile& f) {
  FileState& fs = State(f);
  uint8_t was = fs.lock_state.exchange(FileState::kLockReleasing);
  if (was != FileState::kLockFree && fs.dat.is_open()) fs.dat.Unlock(0, 1);
  fs.lock_yield.store(true);
  fs.lock_state.store(FileState::kLockFree);
}

void ReleaseKeptLocks() {
  bool held = false;
  for (auto& slot : g_files) {
    DataFile* f = slot.load();
    if (!f) continue;
    ReleaseIfKept(*f);
    if (State(*f).lock_state.load() != FileState::kLockFree) held = true;
  }
  if (!held && g_timer_made && g_timer_due.load()) SetTimerOutsideHandler(0);
}

void RegisterSharedFile(DataFile& f) {
  FileState& fs = State(f);
  InstallOnce();
  for (auto& slot : g_files) {
    DataFile* none = nullptr;
    if (slot.compare_exchange_strong(none, &f)) {
      fs.lock_registered = true;
      return;
    }
  }
}

void UnregisterSharedFile(DataFile& f) {
  FileState& fs = State(f);
  if (!fs.lock_registered) return;
  ReleaseIfKept(f);
  for (auto& slot : g_files) {
    DataFile* self = &f;
    if (slot.compare_exchange_strong(self, nullptr)) break;
  }
  fs.lock_registered = false;
}

}  // namespace files::detail

namespace files {
uint64_t LastHeaderLockWaitNs() { return detail::g_last_wait_ns.load(); }
}  // namespace files
