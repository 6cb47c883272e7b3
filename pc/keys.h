// Key codes as the program's logic sees them.
//
// A character key gives its code page 866 code (1-255); named keys give
// codes from 256 up. Modified keys: Ctrl+letter = 512 + the upper-case Latin
// letter, Alt+letter or digit = 1024 + the upper-case character, F1-F12 =
// 2049-2060, Ctrl+F = 2561-, Alt+F = 3073-, Shift+F = 3585-.
#pragma once

namespace pc {
namespace key {

constexpr int kEsc = 256;
constexpr int kEnter = 257;
constexpr int kBackspace = 258;
constexpr int kTab = 259;
constexpr int kPadStar = 260;
constexpr int kHome = 261;
constexpr int kUp = 262;
constexpr int kPgUp = 263;
constexpr int kPadMinus = 264;
constexpr int kLeft = 265;
constexpr int kRight = 266;
constexpr int kPadPlus = 267;
constexpr int kEnd = 268;
constexpr int kDown = 269;
constexpr int kPgDn = 270;
constexpr int kIns = 271;
constexpr int kDel = 272;
constexpr int kShiftEsc = 273;
constexpr int kShiftEnter = 274;
constexpr int kShiftBackspace = 275;
constexpr int kShiftTab = 276;
constexpr int kShiftPadMinus = 277;
constexpr int kShiftPadPlus = 278;
constexpr int kCtrlEsc = 279;
constexpr int kCtrlEnter = 280;
constexpr int kCtrlBackspace = 281;
constexpr int kCtrlPrtSc = 282;
constexpr int kCtrlHome = 283;
constexpr int kCtrlPgUp = 284;
constexpr int kCtrlLeft = 285;
constexpr int kCtrlRight = 286;
constexpr int kCtrlEnd = 287;
constexpr int kCtrlPgDn = 288;
constexpr int kShiftSpace = 289;
constexpr int kCtrlSpace = 290;

// Ctrl+letter: 512 + 'A'..'Z'; also Ctrl+2 562, Ctrl+6 566, Ctrl+- 557,
// Ctrl+[ 603, Ctrl+\ 604, Ctrl+] 605.
constexpr int Ctrl(char upper) { return 512 + upper; }
constexpr int kCtrlBackslash = 604;
// Alt+letter or digit: 1024 + the upper-case character (Alt+- 1069, Alt+= 1085).
constexpr int Alt(char upper) { return 1024 + upper; }
// Function keys, n = 1..12.
constexpr int F(int n) { return 2048 + n; }
constexpr int CtrlF(int n) { return 2560 + n; }
constexpr int AltF(int n) { return 3072 + n; }
constexpr int ShiftF(int n) { return 3584 + n; }

constexpr int kF1 = F(1);

}  // namespace key
}  // namespace pc
