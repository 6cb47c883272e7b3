// A program run in a pseudo-terminal, its output read back into cells by
// libvterm: what a user's terminal would show.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;

namespace title {

class PtyTerminal {
 public:
  PtyTerminal(int rows, int cols);
  ~PtyTerminal();  // ends the program if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts `program` with the environment changed by `set` (name, value)
  // and `unset`. False when the terminal or the process cannot be made.
  using Env = std::vector<std::pair<std::string, std::string>>;
  bool Start(const std::string& program, const Env& set, const std::vector<std::string>& unset = {});

  // Reads output until `done` holds or timeout_ms pass; returns `done`.
  bool WaitFor(const std::function<bool()>& done, int timeout_ms);
  void Send(std::string_view bytes);
  // The exit code once the program ended within timeout_ms (output is
  // read meanwhile, so the program never blocks on a full terminal).
  std::optional<int> WaitExit(int timeout_ms);

  // The glyphs of row (from 1) as UTF-8.
  std::string Row(int row) const;

 private:
  // Reads one piece of output within timeout_ms; false when none came.
  bool Pump(int timeout_ms);

  int rows_, cols_;
  VTerm* vt_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace title
