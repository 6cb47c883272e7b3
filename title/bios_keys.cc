/*
 * Translates the keyboard's key codes into BIOS codes and hands them out one at a time.
 * ToBiosKey() tries its tables and ranges in turn and the first match wins. KeyReader::Read()
 * returns the character and, when that is 0, keeps the scan code in second_ for the next call, so
 * second_ goes ahead of whatever the keyboard holds. A Ctrl+Break passes through break_noted_:
 * Waiting() sets it and Read() turns it into two zeros.
 */
#include "title/bios_keys.h"

#include <array>
#include <utility>

#include "pc/keys.h"
#include "pc/machine.h"

namespace title {

namespace {

namespace key = pc::key;

// Named keys with their BIOS form (scan code given for the extended ones).
constexpr std::array<std::pair<int, BiosKey>, 35> kNamedKeys = {{
    {key::kEsc, {27, 0}},         {key::kEnter, {13, 0}},       {key::kBackspace, {8, 0}},
    {key::kTab, {9, 0}},          {key::kPadStar, {'*', 0}},    {key::kHome, {0, 71}},
    {key::kUp, {0, 72}},          {key::kPgUp, {0, 73}},        {key::kPadMinus, {'-', 0}},
    {key::kLeft, {0, 75}},        {key::kRight, {0, 77}},       {key::kPadPlus, {'+', 0}},
    {key::kEnd, {0, 79}},         {key::kDown, {0, 80}},        {key::kPgDn, {0, 81}},
    {key::kIns, {0, 82}},         {key::kDel, {0, 83}},         {key::kShiftEsc, {27, 0}},
    {key::kShiftEnter, {13, 0}},  {key::kShiftBackspace, {8, 0}}, {key::kShiftTab, {0, 15}},
    {key::kShiftPadMinus, {'-', 0}}, {key::kShiftPadPlus, {'+', 0}}, {key::kCtrlEsc, {27, 0}},
    {key::kCtrlEnter, {10, 0}},   {key::kCtrlBackspace, {127, 0}}, {key::kCtrlPrtSc, {0, 114}},
    {key::kCtrlHome, {0, 119}},   {key::kCtrlPgUp, {0, 132}},   {key::kCtrlLeft, {0, 115}},
    {key::kCtrlRight, {0, 116}},  {key::kCtrlEnd, {0, 117}},    {key::kCtrlPgDn, {0, 118}},
    {key::kShiftSpace, {' ', 0}}, {key::kCtrlSpace, {' ', 0}},
}};

// Scan codes of the letter keys A-Z, for Alt+letter.
constexpr std::array<int, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// F1-F10 run in blocks of ten scan codes from these bases; F11 and F12
// came later and have their own.
struct FunctionBlock {
  // The key code of F1 in the block, the scan code of F1, and the scan code of F11; that of F12 is
  // one higher.
  int first_code, base, f11;
};
constexpr std::array<FunctionBlock, 4> kFunctionBlocks = {{
    {key::F(1), 59, 133},
    {key::ShiftF(1), 84, 135},
    {key::CtrlF(1), 94, 137},
    {key::AltF(1), 104, 139},
}};

}  // namespace

BiosKey ToBiosKey(int code) {
  // Characters stand for themselves, the upper half of the code page included: 9Fh stays 9Fh.
  if (code >= 1 && code <= 255) return {code, 0};
  for (const auto& [named, bios] : kNamedKeys)
    if (named == code) return bios;
  for (const FunctionBlock& b : kFunctionBlocks) {
    // n is the number of the function key within this block; a code of another block gives an n
    // outside 1 to 12 and the loop goes on. F10 gives 59 + 10 - 1 = 68, F12 gives 133 + 12 - 11 =
    // 134.
    int n = code - b.first_code + 1;
    if (n >= 1 && n <= 10) return {0, b.base + n - 1};
    if (n == 11 || n == 12) return {0, b.f11 + n - 11};
  }
  // Ctrl+A to Ctrl+Z become 1 to 26, so Ctrl+C is 3.
  if (code >= key::Ctrl('A') && code <= key::Ctrl('Z')) return {code - key::Ctrl('A') + 1, 0};
  switch (code) {
    case key::Ctrl('2'): return {0, 3};
    case key::Ctrl('6'): return {30, 0};
    case key::Ctrl('-'): return {31, 0};
    case key::Ctrl('['): return {27, 0};
    case key::Ctrl('\\'): return {28, 0};
    case key::Ctrl(']'): return {29, 0};
    case key::Alt('-'): return {0, 130};
    case key::Alt('='): return {0, 131};
    default: break;
  }
  // Scan codes follow the place of a key on the keyboard, not the alphabet, hence the table: X is
  // entry 23, scan code 45.
  if (code >= key::Alt('A') && code <= key::Alt('Z')) return {0, kLetterScan[code - key::Alt('A')]};
  // Alt+1 to Alt+9 give 120 to 128; 0 follows 9 on the keyboard and so takes 129 below.
  if (code >= key::Alt('1') && code <= key::Alt('9')) return {0, 120 + code - key::Alt('1')};
  if (code == key::Alt('0')) return {0, 129};
  return {0, 0};  // a key the BIOS has no code for
}

bool KeyReader::Waiting() {
  if (second_) return true;
  pc::Keyboard& keyboard = *pc::M().keyboard;
  // The flag remembers the break between calls, and while it is set TakeBreak() is not called
  // again.
  if (!break_noted_ && keyboard.TakeBreak()) break_noted_ = true;
  return break_noted_ || keyboard.Peek() != 0;
}

int KeyReader::Read() {
  if (second_) {
    int code = *second_;
    second_.reset();
    return code;
  }
  pc::Keyboard& keyboard = *pc::M().keyboard;
  // Keys in the buffer go first; the break is given once Peek() finds none.
  if (keyboard.Peek() == 0 && break_noted_) {
    break_noted_ = false;
    // An optional holding 0 still counts as full, so the second zero is delivered by the next
    // call.
    second_ = 0;
    return 0;
  }
  BiosKey k = ToBiosKey(keyboard.Read());
  if (k.ascii == 0) second_ = k.scan;
  return k.ascii;
}

}  // namespace title
