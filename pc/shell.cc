/*
 * Builds an interpreter command line and runs it as a child process while this process waits.
 * PrepareCommand trims the text, picks the switch that suits the interpreter, and uses LinuxName
 * and Find to swap a DOS-style first word for a real path, quoted for that interpreter. RunCommand
 * hands the result to SpawnAndWait, keeping the display suspended around it when a machine is
 * installed. Signal settings changed for the wait are put back before the status is returned.
 */
#include "pc/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "pc/machine.h"

extern char** environ;

namespace pc {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// Only s is lowered, so tail must be given in lower case.
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && LowerAscii(s.substr(s.size() - tail.size())) == tail;
}

// The last component of a path written either way (C:\DOS\COMMAND.COM).
std::string_view BaseName(std::string_view p) {
  size_t cut = p.find_last_of("/\\:");
  return cut == std::string_view::npos ? p : p.substr(cut + 1);
}

// Judges by the last path component alone: C:\DOS\COMMAND.COM and a bare cmd count, /bin/sh does
// not. The answer decides both the switch and the quoting style.
bool DosStyleInterpreter(std::string_view comspec) {
  std::string base = LowerAscii(BaseName(comspec));
  return base == "cmd" || base == "command" || EndsWithNoCase(base, ".com") ||
         EndsWithNoCase(base, ".exe");
}

// The Linux name of a program named the DOS way, or empty when the word is
// not such a name: XQPRUN.EXE -> xqprun.
std::string LinuxName(std::string_view word) {
  if (!EndsWithNoCase(word, ".exe") && !EndsWithNoCase(word, ".com")) return {};
  std::string_view base = BaseName(word);
  if (base.size() <= 4) return {};
  return LowerAscii(base.substr(0, base.size() - 4));
}

// Directories usually carry execute permission too, hence the regular-file test.
bool Executable(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

// Looks for a program beside the running program, then on PATH. Empty PATH
// entries (the current directory) are not searched.
std::string Find(const std::string& name, const ShellEnvironment& env) {
  if (name.find('/') != std::string::npos) return Executable(name) ? name : std::string();
  if (!env.program_dir.empty() && Executable(env.program_dir + "/" + name))
    return env.program_dir + "/" + name;
  std::string_view rest = env.path;
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;
    std::string candidate = std::string(dir) + "/" + name;
    if (Executable(candidate)) return candidate;
  }
  return {};
}

// A path as one word of the interpreter's command line.
std::string Quote(const std::string& p, bool dos) {
  if (dos) return p.find_first_of(" \t") == std::string::npos ? p : "\"" + p + "\"";
  // An empty path is not plain, since unquoted it would vanish as a word.
  bool plain = !p.empty();
  for (char c : p) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                std::string_view("/._-+,:@%=").find(c) != std::string_view::npos;
    if (!safe) plain = false;
  }
  if (plain) return p;
  std::string out = "'";
  for (char c : p) {
    // Nothing can be escaped inside single quotes, so the string is closed, an escaped quote added
    // and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string ProgramDir() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the length n bounds the view.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string_view p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(p.substr(0, slash == 0 ? 1 : slash));
}

int StatusOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return 127;
}

// Starts argv and waits for it, as system(3) does: SIGINT and SIGQUIT
// ignored here meanwhile (the child gets them as this process had them),
// SIGCHLD blocked so that no handler reaps the child first.
int SpawnAndWait(const PreparedCommand& cmd) {
  struct sigaction ignore {}, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  sigset_t chld, old_mask;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  sigprocmask(SIG_BLOCK, &chld, &old_mask);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so SIGINT and SIGQUIT are reset to default in the
  // child unless they were already ignored before this call.
  if (old_int.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (old_quit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Without the old mask the child would start with SIGCHLD blocked.
  posix_spawnattr_setsigmask(&attr, &old_mask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (cmd.quiet_stderr)
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<char*> argv;
  // The pointers refer into cmd.argv, which must stay unchanged until the spawn returns; the null
  // pointer ends the list.
  for (const std::string& a : cmd.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Stands when the spawn or the wait fails.
  int status = 127;
  if (posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ) == 0) {
    int wstatus = 0;
    pid_t r;
    do {
      r = waitpid(pid, &wstatus, 0);
    } while (r < 0 && errno == EINTR);
    if (r == pid) status = StatusOf(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  // Unblocked last, once the wait is over and the old handlers are back.
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  return status;
}

}  // namespace

ShellEnvironment CurrentShellEnvironment() {
  ShellEnvironment env;
  if (const char* c = std::getenv("COMSPEC")) env.comspec = c;
  const char* path = std::getenv("PATH");
  // The fallback applies only when PATH is unset; a PATH set to nothing stays empty and leaves
  // program_dir as the sole place searched.
  env.path = path ? path : "/usr/local/bin:/usr/bin:/bin";
  env.program_dir = ProgramDir();
  return env;
}

PreparedCommand PrepareCommand(std::string_view command, const ShellEnvironment& env) {
  PreparedCommand out;
  command = Trim(command);
  if (command.empty()) return out;
  std::string interpreter = env.comspec.empty() ? "/bin/sh" : env.comspec;
  bool dos = DosStyleInterpreter(interpreter);

  size_t end = 0;
  while (end < command.size() && !IsBlank(command[end])) ++end;
  // rest keeps its leading blank, so XQPRUN.EXE /T with xqprun found in /opt/kv becomes
  // /opt/kv/xqprun /T.
  std::string_view word = command.substr(0, end), rest = command.substr(end);
  std::string line(command);
  std::string linux_name = LinuxName(word);
  if (!linux_name.empty()) {
    std::string found = Find(linux_name, env);
    if (!found.empty()) line = Quote(found, dos) + std::string(rest);
    else out.quiet_stderr = true;
  } else if (Find(std::string(word), env).empty()) {
    // The trimmed line still goes to the interpreter unchanged; only its error output is dropped.
    out.quiet_stderr = true;
  }
  out.argv = {interpreter, dos ? "/C" : "-c", line};
  return out;
}

int RunCommand(std::string_view command) { return RunCommand(command, CurrentShellEnvironment()); }

int RunCommand(std::string_view command, const ShellEnvironment& env) {
  PreparedCommand cmd = PrepareCommand(command, env);
  // A blank command returns before the display is touched.
  if (cmd.argv.empty()) return 0;
  // Read once, so that Suspend and Resume stay paired even if the answer changes during the run.
  bool machine = Installed();
  if (machine) {
    AboutToBlock();
    M().display->Suspend();
  }
  int status = SpawnAndWait(cmd);
  if (machine) M().display->Resume();
  return status;
}

}  // namespace pc
