// kv idle on the exercise screen: wakeups per second (the process's
// voluntary context switches, /proc/PID/status) and CPU (utime + stime,
// /proc/PID/stat) before the frame runner is due and while it runs.
//
// The real kv runs in a pseudo-terminal on a fresh directory with the built
// catalogue and one group with one pupil; the measurer picks the first
// pupil and exercise and leaves the screen alone. Output is read all the
// while, as a terminal would.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pc/cp866.h"
#include "pc/test/pty_vterm.h"
#include "tutor/data/files.h"
#include "tutor/files/statements.h"

namespace {

namespace fs = std::filesystem;
using pc::literals::operator""_cp;

struct Sample {
  long switches = 0;   // voluntary context switches: the sleeps that ended
  long cpu_ticks = 0;  // utime + stime
  double at_s = 0;
};

double NowS() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

Sample Take(pid_t pid) {
  Sample s;
  s.at_s = NowS();
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) s.switches = std::atol(line.c_str() + 24);
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  s.cpu_ticks = utime + stime;
  return s;
}

void Report(const char* what, const Sample& a, const Sample& b, double goal) {
  const double secs = b.at_s - a.at_s;
  const double wakeups = static_cast<double>(b.switches - a.switches) / secs;
  const double cpu = 100.0 * static_cast<double>(b.cpu_ticks - a.cpu_ticks) /
                     static_cast<double>(sysconf(_SC_CLK_TCK)) / secs;
  std::printf("%-26s %5.1f s  %7.2f wakeups/s (goal <= %.0f: %s)  CPU %5.2f %%\n", what, secs,
              wakeups, goal, wakeups <= goal ? "met" : "MISSED", cpu);
}

bool Prepare(const fs::path& dir) {
  fs::create_directories(dir / "DAT");
  for (const auto& e : fs::directory_iterator(KV_CATALOGUE))
    fs::copy_file(e.path(), dir / "DAT" / e.path().filename());
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  files::CREATE(data::GRU);
  data::GRU.ClearRecord();
  data::GRU.KG = 1;
  data::GRU.GR = "5А"_cp;
  files::ADD(data::GRU);
  bool ok = files::ERRORCODE() == 0;
  files::CLOSE(data::GRU);
  files::CREATE(data::SOS);
  data::SOS.ClearRecord();
  data::SOS.KG = 1;
  data::SOS.KC = 1;
  data::SOS.FIO = "Иванов Иван"_cp;
  files::ADD(data::SOS);
  ok = ok && files::ERRORCODE() == 0;
  files::CLOSE(data::SOS);
  fs::current_path(old);
  return ok;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/kv-exercise-idle-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  if (!Prepare(dir)) {
    std::fprintf(stderr, "exercise_idle_bench: cannot prepare %s\n", tmpl);
    return 1;
  }
  pc::PtyTerminal term;
  if (!term.Start({KV_PATH}, {.dir = dir.string(),
                              .set = {{"PATH", "/nonexistent"}, {"KV_SOUND", "off"}},
                              .unset = {"COMSPEC", "KV_VIDEO_FD", "COLORTERM"}})) {
    return 1;
  }
  // The menu, then Enter through the group and pupil pickers and the
  // topic, sub-topic and exercise pickers until the exercise screen's
  // legend shows.
  auto on_exercise = [&] { return term.Row(23).find("Перемещение курсора") != std::string::npos; };
  if (term.WaitForText(10, 31, "     УПРАЖНЕНИЯ    ", 20000)) {
    for (int i = 0; i < 8 && !on_exercise(); ++i) {
      term.Send("\r");
      term.WaitFor(on_exercise, 1000);
    }
  }
  if (!on_exercise()) {
    std::fprintf(stderr, "exercise_idle_bench: the exercise screen did not come\n");
    for (int r = 1; r <= 25; ++r) std::fprintf(stderr, "%s\n", term.Row(r).c_str());
    fs::remove_all(dir);
    return 1;
  }
  const pid_t pid = term.pid();
  auto idle = [&](double seconds) { term.WaitFor([] { return false; }, static_cast<int>(seconds * 1000)); };
  for (int run = 1; run <= 2; ++run) {
    term.Send("\x1b[C");  // Right: the idle time starts again from here
    idle(0.2);
    const Sample start = Take(pid);
    idle(4.5);
    const Sample before_runner = Take(pid);
    idle(1.0);
    const Sample runner_start = Take(pid);
    idle(30.0);
    const Sample runner_end = Take(pid);
    std::printf("run %d\n", run);
    Report("before the runner", start, before_runner, 1);
    Report("while the runner runs", runner_start, runner_end, 35);
  }
  term.Signal(SIGTERM);
  term.WaitExit(5000);
  fs::remove_all(dir);
  return 0;
}
