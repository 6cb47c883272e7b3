// G_OPENFILES and G_OPENFILES2: the ten data files opened for shared use
// behind the progress box.
#include <string>

#include "pc/cp866.h"
#include "pc/dos_file.h"
#include "tutor/files/statements.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/startup.h"
#include "tutor/shell/ten_files.h"
#include "tutor/shell/windows.h"

namespace shell {

using namespace pc::literals;

namespace {

// Error codes that opening handles itself.
using files::kRebuildKeys;
using pc::dos_error::kFileNotFound;

// The stop screen for a file that cannot be opened. Enter brings the same
// screen back, so only Esc (which ends the program) leaves it.
[[noreturn]] void StopOn(std::string_view beginning, const files::DataFile& file) {
  const std::string message = OpenFailureMessage(beginning, file);
  try {
    for (;;) screen::STOP(message);
  } catch (screen::ProgramExit& exit) {
    exit.path = pc::HostPath(file.layout().decl.dos_name);  // for stderr
    throw;
  }
}

void BlankStatusRow() {
  screen::SETCOLOR(7, 0);
  screen::BLANK(25, 1, 1, 80);
}

}  // namespace

std::string OpenFailureMessage(std::string_view beginning, const files::DataFile& file) {
  // The DOS name in a 64-character field, blanks included.
  std::string name = file.layout().decl.dos_name.substr(0, 64);
  name.resize(64, ' ');
  std::string message(beginning);
  message += name;
  message += " - Error: ";
  message += files::ERROR();
  return message;
}

void G_OPENFILES2(files::DataFile& file) {
  files::SHARE(file);
  switch (files::ERRORCODE()) {
    case 0:
      return;
    case kRebuildKeys: {
      files::CLOSE(file);
      files::OPEN(file);
      const int code = files::ERRORCODE();
      if (code != 0 && code != kRebuildKeys) StopOn("Cannot Share ", file);
      files::BUILD(file);
      if (files::ERRORCODE() != 0) StopOn("Cannot Build ", file);
      BlankStatusRow();
      files::CLOSE(file);
      files::SHARE(file);
      if (files::ERRORCODE() != 0) StopOn("Cannot Share ", file);
      BlankStatusRow();
      return;
    }
    case kFileNotFound:
      files::CREATE(file);
      if (files::ERRORCODE() != 0) StopOn("Cannot Create ", file);
      files::CLOSE(file);
      files::SHARE(file);
      if (files::ERRORCODE() != 0) StopOn("Cannot Share ", file);
      return;
    default:
      StopOn("Cannot Share ", file);
  }
}

void G_OPENFILES() {
  files::LOCKWAIT(120);
  {
    screen::Procedure scope;
    screen::OPEN(WaitWindow());
    SETWAIT("    ОТКРЫТИЕ БАЗ ДАННЫХ...    "_cp, 10);
    const TenFiles files = OpeningOrder();
    for (files::DataFile* f : files) {
      G_OPENFILES2(*f);
      if (f == &ZagFile()) LoadTitleRecord();
      WAIT(1);
    }
    WAIT(100);
  }  // the window closes: the screen under the box comes back
  files::LOCKWAIT();
}

}  // namespace shell
