/*
 * Runs a menu dialog as a loop around ACCEPT that ends when a helper, or the dialog's own
 * callbacks through it, says so. Ctrl+Esc and Ctrl+Enter are dealt with first, whichever field
 * they ended; every other key is judged by that field.
 */
#include "tutor/screen/menu_dialog.h"

#include <cstring>

#include "pc/keys.h"
#include "tutor/screen/ops.h"

namespace screen {

namespace {

// True when the dialog is to return; otherwise the menu is selected again.
bool Leaves(const MenuDialog& d) {
  if (!d.confirm_leave || d.confirm_leave()) return true;
  SELECT(d.menu_field);
  return false;
}

// True when the dialog is to return.
bool FieldEnded(const MenuDialog& d, int key) {
  const int field = FIELD();
  if (field == 1) return key == pc::key::kEsc && Leaves(d);
  if (field == 2) {
    SELECT(key == pc::key::kEsc ? 1 : d.menu_field);
    return false;
  }
  if (field != d.menu_field) return false;
  switch (d.picked(CHOICE())) {
    case MenuStep::kStay: return false;
    case MenuStep::kLeave: return true;
    case MenuStep::kCancel: return Leaves(d);
  }
  return false;
}

}  // namespace

void RunMenuDialog(const MenuDialog& d) {
  OPEN(*d.window);
  SETCURSOR();
  std::memset(d.choice.text, ' ', static_cast<std::size_t>(d.choice.width));
  for (;;) {
    if (d.each_pass) d.each_pass();
    ArmExitKeys();
    ACCEPT();
    const int key = KEYCODE();
    // An armed key can end the menu with CHOICE 0, so it is handled here before FieldEnded could
    // hand that 0 to picked.
    if (key == pc::key::kCtrlEsc) {
      if (Leaves(d)) return;
      continue;
    }
    if (key == pc::key::kCtrlEnter) {
      CompleteAllFields();
      continue;
    }
    if (FieldEnded(d, key)) return;
  }
}

}  // namespace screen
