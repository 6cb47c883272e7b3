// The screen layer: windows, fields, the key loop ACCEPT, direct writes, the
// stop screen and help. docs/SCREEN.md is the guide.
#pragma once

#include "tutor/screen/box.h"
#include "tutor/screen/center.h"
#include "tutor/screen/menu_dialog.h"
#include "tutor/screen/ops.h"
#include "tutor/screen/types.h"
#include "tutor/screen/window.h"
