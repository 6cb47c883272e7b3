// A program run in a pseudo-terminal and read back through libvterm: the
// cells a user's terminal would show, and every byte the program wrote.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;

namespace shell::test {

class PtyScreen {
 public:
  PtyScreen(int rows, int cols);
  ~PtyScreen();  // kills the program if it still runs
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  using Env = std::vector<std::pair<std::string, std::string>>;
  // Starts argv[0] in `dir` with the environment changed by `set` and
  // `unset`. False when the terminal or the process cannot be made.
  bool Start(const std::vector<std::string>& argv, const std::string& dir, const Env& set,
             const std::vector<std::string>& unset = {});

  // Reads output until `done` holds or timeout_ms pass; returns `done`.
  bool WaitFor(const std::function<bool()>& done, int timeout_ms);
  // Waits until the row shows `text` from column col (both from 1).
  bool WaitForText(int row, int col, std::string_view utf8, int timeout_ms);
  void Send(std::string_view bytes);
  // The exit code once the program ended within timeout_ms.
  std::optional<int> WaitExit(int timeout_ms);

  // The glyphs of a row (from 1) as UTF-8, and n of them from col.
  std::string Row(int row) const;
  std::string Text(int row, int col, int n) const;
  // The cell's colours as the terminal has them: a palette index, -1 for
  // the default colour, 0x1000000 | RGB for a direct colour.
  int Fore(int row, int col) const;
  int Back(int row, int col) const;
  // Every byte the program wrote.
  const std::string& Output() const { return output_; }

 private:
  void Pump(int timeout_ms);

  int rows_, cols_;
  VTerm* vt_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string output_;
};

}  // namespace shell::test
