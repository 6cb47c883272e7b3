// Several workstations on one data directory, as separate processes: each
// is a forked child that runs a function, reports lines through a pipe and
// ends with an exit code (or is killed). Barriers in shared memory let a
// test put the workstations into a chosen order of events.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/headless.h"

namespace stress {

// A fresh directory for one test, the process's current directory while the
// object lives (DOS names are relative to it); removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// A barrier for `parties` processes; made before the workstations are
// forked, so that all of them share it.
class Barrier {
 public:
  explicit Barrier(int parties);
  ~Barrier();
  Barrier(const Barrier&) = delete;
  Barrier& operator=(const Barrier&) = delete;
  // Returns when all parties have arrived; false when timeout_ms passed
  // first (a party died or went astray).
  bool Wait(int timeout_ms = 30000);

 private:
  struct Shared;
  Shared* shared_;
};

// The workstation's side of its pipe. A line shorter than PIPE_BUF is
// written by one write: a workstation killed at any moment leaves whole
// lines only.
class Channel {
 public:
  explicit Channel(int fd) : fd_(fd) {}
  void Say(const std::string& line);

 private:
  int fd_;
};

// The machine of a workstation process: the real clock (waits really take
// their time), no keys, no Ctrl+Break, silence.
class RealMachine {
 public:
  RealMachine();
  ~RealMachine();
  RealMachine(const RealMachine&) = delete;
  RealMachine& operator=(const RealMachine&) = delete;

 private:
  std::unique_ptr<pc::Clock> clock_;
  pc::HeadlessKeyboard keyboard_;
  pc::RecordingSpeaker speaker_;
  pc::HeadlessDisplay display_;
};

struct Outcome {
  bool exited = false;  // ended by _exit with exit_code
  int exit_code = -1;
  int signal = 0;       // the signal that ended it, 0 when none
  std::vector<std::string> lines;  // what it said, in order
};

class Workstations {
 public:
  Workstations() = default;
  // Kills and reaps every workstation still running.
  ~Workstations();
  Workstations(const Workstations&) = delete;
  Workstations& operator=(const Workstations&) = delete;

  // Forks a workstation that runs fn on a RealMachine; fn's result is its
  // exit code. An exception that escapes fn ends it with 254 after a line
  // "exception: " and its text. Returns the workstation's number (0, 1, ...).
  int Start(const std::function<int(Channel&)>& fn);
  void Kill(int id);  // SIGKILL, at once
  pid_t Pid(int id) const;
  // Collects what the workstations say for up to ms milliseconds.
  void Pump(int ms);
  // The lines workstation id said so far.
  const std::vector<std::string>& Lines(int id) const;
  // Waits until every workstation has ended (killing those still running
  // after timeout_ms) and returns their outcomes by number.
  std::vector<Outcome> Finish(int timeout_ms = 60000);

 private:
  struct Station {
    pid_t pid = -1;
    int fd = -1;        // read end of its pipe, -1 after end of file
    std::string partial;
    Outcome outcome;
    bool reaped = false;
  };
  void Drain(Station& s);
  std::vector<Station> stations_;
};

}  // namespace stress
