// ERRORCODE and ERROR, the error text table, and the fatal-error report.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/files/error_codes.h"

namespace files {

// The code of the last statement (0 = success; error_codes.h names the
// others).
int ERRORCODE();
// Its text in code page 866: "" for 0, the table's text for 1 to 73,
// "UNKNOWN ERROR" above.
std::string ERROR();
std::string_view ErrorText(int code);
// Statements post their code here.
void Post(int code);

// Thrown by a statement that halts. `lines` are the report's four lines
// (code page 866): the date and the time; the subject (a file's full path,
// for a failed DOS read or write followed by " :" and the DOS error number,
// or "ERROR IN ADD" and so on); "ERROR CODE:%d %s"; "DOS ERROR :%d %s".
// main shows them in the "Program Halt" window and exits with 255.
struct Halt : std::runtime_error {
  Halt(std::vector<std::string> report, int code, int dos_error);
  std::vector<std::string> lines;
  int code;
  int dos_error;
};

// Builds the report, appends it (with a machine description and the list
// of open files) to the dump file, and throws Halt.
[[noreturn]] void HaltWith(const std::string& subject, int code, int dos_error);
// A failed DOS read or write of a file: the subject is the path followed by
// " :" and the DOS error number, and the code shown is the DOS error.
[[noreturn]] void HaltIo(const std::string& path, int dos_error);

// The dump file in the current directory ("KVDUMP.TXT" unless set).
void SetDumpFileName(std::string name);
const std::string& DumpFileName();

// The hook that shows the stop screen with "Ctrl-Break" when Ctrl+Break is
// pressed during a wait for a held record or a locked header. It returns to
// continue the wait or throws to end the program. Without a hook the wait
// goes on.
void SetBreakHandler(std::function<void()> handler);
// Checks for a pending Ctrl+Break (when a machine is installed) and calls
// the hook.
void CheckBreak();

// Lines describing the open files, for the dump; kept by the file objects.
void RegisterOpenFile(const void* owner, std::string path);
void UnregisterOpenFile(const void* owner);

}  // namespace files
