/*
 * Keeps the last statement's code in one process-wide variable, turns codes into texts, and ends a
 * failed statement by writing a report and throwing it. Post overwrites the code, and ERRORCODE
 * and ERROR read it back until the next Post or halt. HaltIo goes through HaltWith, which sets the
 * code, builds the four lines, appends them to the dump file and throws them as a Halt. The dump
 * also lists whatever paths are registered at that moment, so owners have to register and
 * unregister as they open and close.
 */
#include "tutor/files/errors.h"

#include <sys/utsname.h>

#include <cstdio>
#include <iterator>
#include <map>

#include "pc/cp866.h"
#include "pc/dos_file.h"
#include "tutor/files/detail/stamp.h"

namespace files {

using namespace pc::literals;

namespace {

int g_errorcode = 0;
// Never destroyed: the data files are closed by static destructors at the
// end of the run, in no order relative to this file's.
std::string& DumpName() {
  static auto* name = new std::string("KVDUMP.TXT");
  return *name;
}
std::function<void()>& BreakHandler() {
  static auto* handler = new std::function<void()>;
  return *handler;
}
// Keyed by the owner's address, which is compared but never dereferenced. Two objects open on the
// same path get an entry each, and the dump lists them in address order, not in order of opening.
std::map<const void*, std::string>& OpenFiles() {
  static auto* files = new std::map<const void*, std::string>;
  return *files;
}

// Slots 0 to 73; 0, 28, 44 and 53 empty. 1 to 18 follow the DOS numbers.
constexpr std::string_view kTexts[74] = {
    "",
    "INVALID FUNCTION NUMBER",
    "FILE NOT FOUND",
    "PATH NOT FOUND",
    "TOO MANY OPEN FILES",
    "ACCESS DENIED",
    "INVALID HANDLE",
    "MEMORY CORRUPTED",
    "НЕДОСТАТОЧНО ПАМЯТИ"_cp,
    "INVALID MEMORY BLOCK ADDRESS",
    "INVALID ENVIRONMENT",  // 10
    "INVALID FORMAT",
    "INVALID ACCESS CODE",
    "INVALID DATA",
    "UNKNOWN DOS ERROR",
    "INVALID DRIVE",
    "CAN'T DELETE CURRENT DIRECTORY",
    "NOT SAME DEVICE",
    "NO MORE FILES",
    "MODULE NOT FOUND",
    "PROCEDURE OR FUNCTION NOT FOUND",  // 20
    "SUBSCRIPT OUT OF RANGE",
    "НЕВЕРНОЕ ЧИСЛО ПАРАМЕТРОВ     "_cp,
    "DEFINED AS FUNCTION IN BINARY MODULE",
    "DEFINED AS PROCEDURE IN BINARY MODULE",
    "EXTERNAL PARAMETER NOT PASSED",
    "FLOATING POINT EXCEPTION ERROR",
    "DATA FILE DOES NOT MATCH PROGRAM",
    "",
    "RETURN LOCATION WOULD BE OVERLAID",
    "ENTRY NOT FOUND",  // 30
    "ENTRY NOT AVAILABLE",
    "FILE IS ALREADY LOCKED",
    "RECORD NOT AVAILABLE",
    "END OF FILE",
    "RECORD NOT FOUND",
    "INVALID DATA FILE",
    "FILE NOT OPEN",
    "INVALID KEY FILE",
    "TOO MANY KEYS",
    "ТАКАЯ ЗАПИСЬ УЖЕ ЕСТЬ"_cp,  // 40
    "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA",
    "INVALID KEY DECLARATION",
    "RECORD IS ALREADY HELD",
    "",
    "INVALID FILENAME",
    "KEY FILE MUST BE REBUILT",
    "INVALID RECORD DECLARATION",
    ".SYM FILE NOT FOUND",
    "UNABLE TO LOG TRANSACTION",
    "MISSING RETURN",  // 50
    "FILE ALREADY OPEN",
    " HAS COMPILE ERRORS",
    "",
    "NO CREATE ATTRIBUTE",
    "FILE MUST BE SHARED",
    "KEY AND FILE MISMATCH",
    "EXTERNAL PARAMETER TYPE MISMATCH",
    "NO OPEN SCREEN",
    "LOGOUT ALREADY ACTIVE",
    "INVALID MEMO FILE",  // 60
    "EXTERNAL PARAMETER EXPECTED",
    "ASK/ACCEPT IN IDLE PROCEDURE",
    "EXCLUSIVE ACCESS REQUIRED",
    "SHARING VIOLATION",
    "UNABLE TO ROLLBACK TRANSACTION",
    "INVALID FILE EXTENSION",
    "FILE OPENED READ-ONLY",
    "VIRTUAL MEMORY ERROR",
    "NORMAL END OF PROGRAM",
    "USER ABORTED BY CONTROL BREAK",  // 70
    "CRITICAL ERROR ABORT",
    "RUN TIME HALT",
    "MEMO FILE NOT FOUND",
};

// `fmt` must take exactly one int. Only the formatted prefix is limited by the buffer; `text` is
// appended outside it and may have any length. With "ERROR CODE:%d ", 36 and its text the result
// is "ERROR CODE:36 INVALID DATA FILE".
std::string Format(const char* fmt, int n, std::string_view text) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, n);
  return std::string(buf) + std::string(text);
}

std::string DateTimeLine() {
  Stamp s = Now();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d  %02d:%02d:%02d", s.date.day, s.date.month,
                s.date.year, s.time.hour, s.time.minute, s.time.second);
  return buf;
}

void AppendDump(const std::vector<std::string>& lines) {
  // Append mode keeps earlier reports, and binary mode leaves the explicit "\r\n" endings as
  // written.
  std::FILE* f = std::fopen(DumpName().c_str(), "ab");
  if (!f) return;  // the report still reaches the screen
  std::fputs("Program Halt\r\n", f);
  for (const std::string& l : lines) std::fprintf(f, "%s\r\n", l.c_str());
  struct utsname u;
  if (uname(&u) == 0) std::fprintf(f, "Machine: %s %s %s %s\r\n", u.sysname, u.nodename, u.release, u.machine);
  std::fputs("Open files:\r\n", f);
  for (const auto& [owner, path] : OpenFiles()) std::fprintf(f, "  %s\r\n", path.c_str());
  std::fputs("\r\n", f);
  std::fclose(f);
}

}  // namespace

int ERRORCODE() { return g_errorcode; }

std::string_view ErrorText(int code) {
  // Negative codes get this text too. The last slot is 73, so 74 is the first code past the table;
  // an empty slot such as 28 gives "".
  if (code < 0 || code >= static_cast<int>(std::size(kTexts))) return "UNKNOWN ERROR";
  return kTexts[code];
}

std::string ERROR() { return std::string(ErrorText(g_errorcode)); }

void Post(int code) { g_errorcode = code; }

// The base class is initialised before `lines`, so what() is built from `report` before it is
// moved from. It joins the subject and the error code line, leaving out the date; a report of
// fewer than three lines falls back to the fixed text.
Halt::Halt(std::vector<std::string> report, int c, int dos)
    : std::runtime_error(report.size() > 2 ? report[1] + " " + report[2] : "Program Halt"),
      lines(std::move(report)),
      code(c),
      dos_error(dos) {}

void HaltWith(const std::string& subject, int code, int dos_error) {
  g_errorcode = code;
  std::vector<std::string> lines = {
      DateTimeLine(),
      subject,
      Format("ERROR CODE:%d ", code, ErrorText(code)),
      Format("DOS ERROR :%d ", dos_error, pc::DosErrorText(dos_error)),
  };
  // Must come before the throw: the lines are moved into the exception there, and unwinding may
  // close files that the dump should still list.
  AppendDump(lines);
  throw Halt(std::move(lines), code, dos_error);
}

void HaltIo(const std::string& path, int dos_error) {
  // The DOS number can serve as the code because slots 1 to 18 follow DOS numbering: 5 gives a
  // subject ending in " :5" and the text "ACCESS DENIED".
  HaltWith(path + " :" + std::to_string(dos_error), dos_error, dos_error);
}

void SetDumpFileName(std::string name) { DumpName() = std::move(name); }
const std::string& DumpFileName() { return DumpName(); }

void SetBreakHandler(std::function<void()> handler) { BreakHandler() = std::move(handler); }

void CheckBreak() {
  if (!pc::Installed()) return;
  // TakeBreak is called first, even when no hook is set. An exception from the hook passes through
  // to the waiting caller and so ends its wait.
  if (pc::M().keyboard->TakeBreak() && BreakHandler()) BreakHandler()();
}

// Registering the same owner again replaces its path; unregistering an unknown owner does nothing.
void RegisterOpenFile(const void* owner, std::string path) { OpenFiles()[owner] = std::move(path); }
void UnregisterOpenFile(const void* owner) { OpenFiles().erase(owner); }

}  // namespace files
