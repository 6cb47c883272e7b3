// KVM and EXIIT: the main menu and the exit confirmation.
#pragma once

namespace shell {

// The main menu TGMENU; returns only when the user has confirmed the exit.
void KVM();

// The exit confirmation; returns with KeepRunning 1 (stay) or 0 (leave).
void EXIIT();

}  // namespace shell
