/*
 * Forks one child process per workstation, gathers the lines it writes to a pipe and turns its
 * wait status into an Outcome. Start stores the child and the read end of its pipe in stations_;
 * Pump polls those pipes and hands the ready ones to Drain, which cuts the bytes into lines.
 * Finish pumps until the pipes reach end of file, then reaps the children. Barrier keeps its state
 * in a shared mapping, so it has to exist before Start forks the processes that meet at it.
 */
#include "tutor/files/stress/workstations.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace stress {
namespace fs = std::filesystem;

// The old directory is noted before the change, since the destructor goes back to it. mkdtemp
// writes the chosen name over the X's, so it gets the string's own buffer.
TempDir::TempDir() {
  previous_ = fs::current_path().string();
  std::string tmpl = (fs::temp_directory_path() / "kv-stress-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  fs::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

// The mutex guards the counters. generation counts completed rounds; a waiter watches it rather
// than waiting, which the last arrival has already reset.
struct Barrier::Shared {
  pthread_mutex_t mutex;
  pthread_cond_t cond;
  int parties;
  int waiting;
  unsigned generation;
};

Barrier::Barrier(int parties) {
  void* p = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                   -1, 0);
  if (p == MAP_FAILED) throw std::runtime_error("mmap failed");
  shared_ = static_cast<Shared*>(p);
  pthread_mutexattr_t ma;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
  pthread_mutex_init(&shared_->mutex, &ma);
  pthread_mutexattr_destroy(&ma);
  pthread_condattr_t ca;
  pthread_condattr_init(&ca);
  pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
  // Wait takes its deadline from the same clock, so setting the wall clock does not change a
  // timeout.
  pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
  pthread_cond_init(&shared_->cond, &ca);
  pthread_condattr_destroy(&ca);
  shared_->parties = parties;
  shared_->waiting = 0;
  shared_->generation = 0;
}

Barrier::~Barrier() { ::munmap(shared_, sizeof(Shared)); }

bool Barrier::Wait(int timeout_ms) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += timeout_ms / 1000;
  deadline.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000;
  // tv_nsec must stay below 1000000000: at 10.7 s a timeout of 1500 ms gives 11 s and 1200000000
  // ns, carried to 12.2 s.
  if (deadline.tv_nsec >= 1000000000) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000;
  }
  pthread_mutex_lock(&shared_->mutex);
  unsigned generation = shared_->generation;
  if (++shared_->waiting == shared_->parties) {
    shared_->waiting = 0;
    ++shared_->generation;
    pthread_cond_broadcast(&shared_->cond);
    pthread_mutex_unlock(&shared_->mutex);
    return true;
  }
  bool passed = true;
  while (generation == shared_->generation) {
    if (pthread_cond_timedwait(&shared_->cond, &shared_->mutex, &deadline) == ETIMEDOUT) {
      // The last party may have arrived just as the time ran out, so generation decides. A party
      // that gives up takes its arrival back; otherwise a later round would open one party short.
      passed = generation != shared_->generation;
      if (!passed) --shared_->waiting;
      break;
    }
  }
  pthread_mutex_unlock(&shared_->mutex);
  return passed;
}

void Channel::Say(const std::string& line) {
  std::string s = line + "\n";
  const char* p = s.data();
  size_t left = s.size();
  // write may take part of the line or be interrupted; the loop goes on with the rest. Any other
  // error drops the rest silently.
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

RealMachine::RealMachine() : clock_(pc::MakeSystemClock()) {
  pc::Machine m;
  m.clock = clock_.get();
  m.keyboard = &keyboard_;
  m.speaker = &speaker_;
  m.display = &display_;
  pc::Install(m);
}

RealMachine::~RealMachine() = default;

Workstations::~Workstations() {
  for (Station& s : stations_) {
    // The pid of a reaped child may belong to another process by now, and kill with -1 would
    // signal every process it can reach.
    if (!s.reaped && s.pid > 0) {
      ::kill(s.pid, SIGKILL);
      ::waitpid(s.pid, nullptr, 0);
    }
    if (s.fd >= 0) ::close(s.fd);
  }
}

int Workstations::Start(const std::function<int(Channel&)>& fn) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::fflush(nullptr);  // nothing buffered may be written twice
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    // The pipes of the workstations forked before this one stay with the
    // parent: an end of file then means that workstation has ended.
    for (const Station& s : stations_)
      if (s.fd >= 0) ::close(s.fd);
    Channel channel(fds[1]);
    int code = 254;
    // An exception that got past this block would unwind into the child's copy of the test
    // program, so both handlers end at _exit.
    try {
      RealMachine machine;
      code = fn(channel);
    } catch (const std::exception& e) {
      channel.Say(std::string("exception: ") + e.what());
    } catch (...) {
      channel.Say("exception: unknown");
    }
    ::_exit(code);
  }
  ::close(fds[1]);
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  // The parent has closed its write end; otherwise end of file would not come. The read end does
  // not block, so Drain can read until the pipe is empty.
  Station s;
  s.pid = pid;
  s.fd = fds[0];
  stations_.push_back(std::move(s));
  return static_cast<int>(stations_.size()) - 1;
}

void Workstations::Kill(int id) { ::kill(stations_.at(id).pid, SIGKILL); }

pid_t Workstations::Pid(int id) const { return stations_.at(id).pid; }

const std::vector<std::string>& Workstations::Lines(int id) const {
  return stations_.at(id).outcome.lines;
}

void Workstations::Drain(Station& s) {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(s.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      // A workstation killed in the middle of a line said nothing of it.
      ::close(s.fd);
      s.fd = -1;
      return;
    }
    s.partial.append(buf, static_cast<size_t>(n));
    // With "ab" in partial and "c\nde" just read, this stores the line "abc" and keeps "de" for
    // the next read.
    size_t start = 0, nl;
    while ((nl = s.partial.find('\n', start)) != std::string::npos) {
      s.outcome.lines.push_back(s.partial.substr(start, nl - start));
      start = nl + 1;
    }
    s.partial.erase(0, start);
    if (static_cast<size_t>(n) < sizeof buf) return;
  }
}

// Collects until the time is up, even after lines have come, and returns early once no pipe is
// open. With less than a whole millisecond left it returns without polling.
void Workstations::Pump(int ms) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Station*> who;
    for (Station& s : stations_) {
      if (s.fd < 0) continue;
      fds.push_back({s.fd, POLLIN, 0});
      who.push_back(&s);
    }
    if (fds.empty()) return;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    int r = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    for (size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents) Drain(*who[i]);
  }
}

std::vector<Outcome> Workstations::Finish(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    bool open = false;
    for (const Station& s : stations_) open = open || s.fd >= 0;
    if (!open) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      for (Station& s : stations_)
        if (s.fd >= 0) ::kill(s.pid, SIGKILL);
      // The kills close the remaining pipes; this short pump still picks up lines written before
      // them.
      Pump(1000);
      break;
    }
    Pump(static_cast<int>(left.count()));
  }
  std::vector<Outcome> out;
  for (Station& s : stations_) {
    if (!s.reaped) {
      int status = 0;
      ::waitpid(s.pid, &status, 0);
      // A second Finish must not wait for the same pid again; it returns the stored outcome.
      s.reaped = true;
      if (WIFEXITED(status)) {
        s.outcome.exited = true;
        s.outcome.exit_code = WEXITSTATUS(status);
      } else if (WIFSIGNALED(status)) {
        s.outcome.signal = WTERMSIG(status);
      }
    }
    out.push_back(s.outcome);
  }
  return out;
}

}  // namespace stress
