// The stop screen and the fatal-error report.
#include "pc/cp866.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "tutor/screen/center.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/frame.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen {

using namespace detail;

const std::string_view kVersion = "1.0";

namespace {

constexpr uint8_t kStopColour = Attr(15, 4);

WindowDef MakeBox(int rows, int cols, int row, int col) {
  WindowDef w({}, rows, cols);
  w.At(row, col).Colour(kStopColour);
  return w;
}

// The rule-page viewer may have moved the display start; the stop screen
// and the report must be seen on page 0.
void ShowPageZero() {
  if (pc::Video::Get().StartAddress() != 0) pc::Video::Get().SetStartAddress(0);
}

}  // namespace

void STOP(std::string_view message) {
  static WindowDef box = MakeBox(7, 50, 10, 16);
  ShowPageZero();
  // Neither the box's opening nor its key is the program's: KEYCODE is
  // what it was when the program goes on after STOP.
  const int keycode = S().keycode;
  Procedure scope;
  OPEN(box);
  DrawFrame(10, 16, 7, 50, kStopColour, false);
  std::string title = "Program Stop  " + std::string(kVersion);
  // Centred in the 50 columns; the inner 48 give the same place and keep the frame.
  Write(11, 17, Center(title, 48), -1);
  Write(13, 18, Center(message.substr(0, 46), 46), -1);
  Write(15, 18, Center("Press Esc to quit program, Enter to continue", 46), -1);
  for (;;) {
    int key = WaitKey();
    if (key == pc::key::kEsc || key == pc::key::kCtrlEsc || key == pc::key::Ctrl('Q'))
      throw ProgramExit{0, std::string(message), {}};
    if (key == pc::key::kEnter || key == pc::key::kCtrlEnter) {
      S().keycode = keycode;
      return;
    }
    WarningBeep();
  }
}

void ShowHaltReport(const std::vector<std::string>& lines) {
  static WindowDef box = MakeBox(8, 70, 9, 6);
  ShowPageZero();
  Procedure scope;
  OPEN(box);
  DrawFrame(9, 6, 8, 70, kStopColour, true);
  Write(9, 6 + (70 - 14) / 2, " Program Halt ", -1);
  for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
    Write(11 + static_cast<int>(i), 9, Picture::Text(64).Format(lines[i]), -1);
  // Keys typed before the halt are not an answer to the report.
  pc::M().keyboard->Flush();
  pc::M().keyboard->Read();
}

}  // namespace screen
