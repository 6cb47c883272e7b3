// The key wait, the alert-key table, KEYCODE and the beep.
#include "pc/keys.h"
#include "pc/machine.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen {

using namespace detail;

namespace detail {

namespace {

// The field's help name when it has one, else the open window's name, else
// the help window named by HELP.
std::string HelpName() {
  State& s = S();
  if (s.field_help && !s.field_help->empty()) return *s.field_help;
  if (OpenWindow* w = Top()) {
    if (!w->def->name.empty()) return w->def->name;
  }
  return s.help_window;
}

}  // namespace

// Help keys are used up here while a help name applies, and the wait goes on. With no name, F1 is
// returned like other keys. KEYCODE changes only for a key that is returned.
int WaitKey() {
  for (;;) {
    // Runs before each read, so again after a help page closes.
    if (S().wait_hook) S().wait_hook();
    int key = pc::M().keyboard->Read();
    if (key == pc::key::kF1 || key == pc::key::ShiftF(1)) {
      std::string name = HelpName();
      if (!name.empty()) {
        ShowHelpPage(name);
        continue;
      }
    }
    S().keycode = key;
    return key;
  }
}

bool IsAlert(int key) {
  const State& s = S();
  // Both ends of a range count, so a single key is stored as a range with equal ends.
  for (int i = 0; i < s.alert_count; ++i)
    if (key >= s.alerts[static_cast<std::size_t>(i)].low &&
        key <= s.alerts[static_cast<std::size_t>(i)].high)
      return true;
  return false;
}

}  // namespace detail

void SetKeyWaitHook(std::function<void()> hook) { S().wait_hook = std::move(hook); }

void ASK() { WaitKey(); }

int KEYBOARD() { return pc::M().keyboard->Peek(); }

int KEYCODE() { return S().keycode; }

void ALERT() { S().alert_count = 0; }

void ArmExitKeys() {
  // Clears the table first, so these two keys replace whatever was armed before.
  ALERT();
  ALERT(pc::key::kCtrlEsc);
  ALERT(pc::key::kCtrlEnter);
}

void ALERT(int key) { ALERT(key, key); }

void ALERT(int low, int high) {
  State& s = S();
  // Once all 16 places are taken, further ranges are dropped without an error.
  if (s.alert_count >= static_cast<int>(s.alerts.size())) return;
  if (low > high) std::swap(low, high);
  s.alerts[static_cast<std::size_t>(s.alert_count++)] = {low, high};
}

void BEEP() { pc::Beep(150, 16); }

void BEEP(int hz, int hundredths) {
  // A negative pitch makes no sound but switches the warning beep: BEEP(-1, 0) silences
  // WarningBeep and BEEP(-1, 1) brings it back. Plain BEEP() sounds either way.
  if (hz < 0) {
    S().warning_beep = hundredths != 0;
    return;
  }
  pc::Beep(hz, hundredths);
}

void WarningBeep() {
  if (S().warning_beep) pc::Beep(150, 16);
}

}  // namespace screen
