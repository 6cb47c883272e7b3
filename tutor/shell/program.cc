#include "tutor/shell/program.h"

#include <cstdio>

#include "pc/cp866.h"
#include "pc/machine.h"
#include "pc/terminal.h"
#include "tutor/files/errors.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/startup.h"
#include "tutor/shell/ten_files.h"

namespace shell {

namespace {

// Closing must not stop the way out: a file that fails to close is left
// to the operating system, which releases its locks when the process ends.
void CloseQuietly() {
  pc::AboutToBlock();  // the program ends: nothing is kept past this point
  try {
    CloseAllFiles();
  } catch (...) {
  }
}

// A screen text as one line for stderr: UTF-8, each run of blanks (the
// padding of a name field) as one, none at the ends.
std::string OneLine(std::string_view cp866) {
  std::string out;
  for (char c : pc::FromCp866(cp866)) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string StopReport(const screen::ProgramExit& e) {
  if (e.message.empty()) return {};
  std::string out = "kv: " + OneLine(e.message) + "\n";
  if (!e.path.empty()) out += "kv: file: " + e.path + "\n";
  return out;
}

std::string HaltReport(const files::Halt& halt) {
  std::string out = "kv: Program Halt\n";
  for (const std::string& line : halt.lines) out += "kv: " + OneLine(line) + "\n";
  out += "kv: the report is also in " + files::DumpFileName() + "\n";
  return out;
}

}  // namespace

int RunProgram(std::string* why) {
  // Enter on the stop screen goes on waiting; Esc throws ProgramExit.
  files::SetBreakHandler([] { screen::STOP("Ctrl-Break"); });
  int code = 0;
  std::string report;
  try {
    KV();
  } catch (const screen::ProgramExit& e) {
    code = e.code;
    report = StopReport(e);
  } catch (const files::Halt& halt) {
    // The report is shown over the screen as the failing statement left
    // it; the files close after the user has read it.
    try {
      screen::ShowHaltReport(halt.lines);
    } catch (const screen::ProgramExit&) {
    }
    code = 255;
    report = HaltReport(halt);
  } catch (...) {
    CloseQuietly();
    throw;
  }
  CloseQuietly();
  files::SetBreakHandler(nullptr);
  if (why) *why = report;
  return code;
}

int Main() {
  pc::TerminalOptions options;
  options.end_in_key_wait = true;  // SIGTERM or SIGHUP at a key wait: close the files first
  if (!pc::StartTerminal(options)) return 1;
  try {
    std::string why;
    const int code = RunProgram(&why);
    pc::StopTerminal();
    std::fputs(why.c_str(), stderr);
    return code;
  } catch (const pc::EndRequested& end) {
    pc::EndBySignal(end.signal);  // RunProgram has closed the files
  }
}

}  // namespace shell
