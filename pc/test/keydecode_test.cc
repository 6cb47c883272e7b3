/*
 * These tests feed raw terminal bytes to DecodeKey and check the event's kind, key code and
 * length, the number of bytes consumed. The caller owns the input buffer: it erases `length` bytes
 * after each event and calls again, so a wrong length would damage the next key. The second
 * argument tells whether the escape delay has passed, which turns a wait for more bytes into a
 * decision. An optional third argument adds sequences that take precedence over the built-in ones.
 */
#include "pc/keydecode.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/keys.h"

namespace pc {
namespace {

namespace k = key;

// `what` labels a failure, since the bytes themselves would print badly. `bytes` is a std::string
// rather than a C string because Ctrl+Space is a single zero byte, which would otherwise look like
// empty input.
struct Case {
  const char* what;
  std::string bytes;
  int code;  // -1: Ctrl+Break
};

// Every sequence must be decoded whole, as one event, without waiting.
const Case kSequences[] = {
    // Characters.
    {"letter", "a", 'a'},
    {"digit", "7", '7'},
    {"Cyrillic capital Zhe", "Ж", 0x86},
    {"Cyrillic small yo", "ё", 0xF1},
    {"Cyrillic capital Yo", "Ё", 0xF0},
    {"Cyrillic small ya", "я", 0xEF},
    {"numero sign", "№", 0xFC},
    {"space", " ", ' '},
    // Control characters.
    {"Enter (CR, nonl)", "\r", k::kEnter},
    {"Ctrl+J: the Ctrl+Enter fallback", "\n", k::kCtrlEnter},
    {"Ctrl+\\: the Ctrl+Esc fallback", "\x1c", k::kCtrlEsc},
    {"Tab", "\t", k::kTab},
    {"Backspace DEL", "\x7f", k::kBackspace},
    {"Backspace BS", "\x08", k::kBackspace},
    {"Ctrl+A", "\x01", k::Ctrl('A')},
    {"Ctrl+Q", "\x11", k::Ctrl('Q')},
    {"Ctrl+Z", "\x1a", k::Ctrl('Z')},
    {"Ctrl+]", "\x1d", k::Ctrl(']')},
    {"Ctrl+Space", std::string(1, '\0'), k::kCtrlSpace},
    {"Ctrl+C", "\x03", -1},
    // xterm / VTE cursor and editing keys.
    {"Up", "\x1b[A", k::kUp},
    {"Down SS3", "\x1bOB", k::kDown},
    {"Left", "\x1b[D", k::kLeft},
    {"Right SS3", "\x1bOC", k::kRight},
    {"Home", "\x1b[H", k::kHome},
    {"End SS3", "\x1bOF", k::kEnd},
    {"Ins", "\x1b[2~", k::kIns},
    {"Del", "\x1b[3~", k::kDel},
    {"PgUp", "\x1b[5~", k::kPgUp},
    {"PgDn", "\x1b[6~", k::kPgDn},
    {"Ctrl+Left xterm", "\x1b[1;5D", k::kCtrlLeft},
    {"Ctrl+Right xterm", "\x1b[1;5C", k::kCtrlRight},
    {"Ctrl+Home xterm", "\x1b[1;5H", k::kCtrlHome},
    {"Ctrl+End xterm", "\x1b[1;5F", k::kCtrlEnd},
    {"Ctrl+PgUp xterm", "\x1b[5;5~", k::kCtrlPgUp},
    {"Ctrl+PgDn xterm", "\x1b[6;5~", k::kCtrlPgDn},
    {"Shift+Up is Up", "\x1b[1;2A", k::kUp},
    {"Shift+Tab", "\x1b[Z", k::kShiftTab},
    // Function keys.
    {"F1 SS3", "\x1bOP", k::F(1)},
    {"F4 SS3", "\x1bOS", k::F(4)},
    {"F5", "\x1b[15~", k::F(5)},
    {"F6", "\x1b[17~", k::F(6)},
    {"F10", "\x1b[21~", k::F(10)},
    {"F11", "\x1b[23~", k::F(11)},
    {"F12", "\x1b[24~", k::F(12)},
    {"Shift+F1 xterm", "\x1b[1;2P", k::ShiftF(1)},
    {"Ctrl+F2 xterm", "\x1b[1;5Q", k::CtrlF(2)},
    {"Alt+F3 xterm", "\x1b[1;3R", k::AltF(3)},
    {"Ctrl+F5", "\x1b[15;5~", k::CtrlF(5)},
    {"Alt+F10", "\x1b[21;3~", k::AltF(10)},
    {"Shift+F12", "\x1b[24;2~", k::ShiftF(12)},
    {"Ctrl+Shift+F7 counts as Ctrl", "\x1b[18;6~", k::CtrlF(7)},
    // The Linux console.
    {"console F1", "\x1b[[A", k::F(1)},
    {"console F5", "\x1b[[E", k::F(5)},
    {"console Home", "\x1b[1~", k::kHome},
    {"console End", "\x1b[4~", k::kEnd},
    {"console Shift+F3", "\x1b[25~", k::ShiftF(3)},
    {"console Shift+F10", "\x1b[34~", k::ShiftF(10)},
    // rxvt.
    {"rxvt Ctrl+PgUp", "\x1b[5^", k::kCtrlPgUp},
    {"rxvt Ctrl+F1", "\x1b[11^", k::CtrlF(1)},
    {"rxvt Shift+F2", "\x1b[12$", k::ShiftF(2)},
    {"rxvt Ctrl+Left", "\x1bOd", k::kCtrlLeft},
    {"rxvt Home", "\x1b[7~", k::kHome},
    // tmux (its own Home/End and its forwarded extended keys).
    {"tmux Ctrl+Enter", "\x1b[27;5;13~", k::kCtrlEnter},
    // Alt by the ESC prefix and by the meta bit.
    {"Alt+x", "\x1bx", k::Alt('X')},
    {"Alt+X", "\x1bX", k::Alt('X')},
    {"Alt+5", "\x1b" "5", k::Alt('5')},
    {"Alt+-", "\x1b-", k::Alt('-')},
    {"Alt+=", "\x1b=", k::Alt('=')},
    // kitty keyboard protocol.
    {"kitty Esc", "\x1b[27u", k::kEsc},
    {"kitty Ctrl+Esc", "\x1b[27;5u", k::kCtrlEsc},
    {"kitty Shift+Esc", "\x1b[27;2u", k::kShiftEsc},
    {"kitty Ctrl+Enter", "\x1b[13;5u", k::kCtrlEnter},
    {"kitty Shift+Enter", "\x1b[13;2u", k::kShiftEnter},
    {"kitty Ctrl+Backspace", "\x1b[127;5u", k::kCtrlBackspace},
    {"kitty Shift+Tab", "\x1b[9;2u", k::kShiftTab},
    {"kitty Ctrl+a", "\x1b[97;5u", k::Ctrl('A')},
    {"kitty Ctrl+a with Caps Lock", "\x1b[97;69u", k::Ctrl('A')},
    {"kitty Ctrl+j is Ctrl+Enter", "\x1b[106;5u", k::kCtrlEnter},
    {"kitty Ctrl+\\ is Ctrl+Esc", "\x1b[92;5u", k::kCtrlEsc},
    {"kitty Ctrl+[", "\x1b[91;5u", k::Ctrl('[')},
    {"kitty Alt+b", "\x1b[98;3u", k::Alt('B')},
    {"kitty Alt+1", "\x1b[49;3u", k::Alt('1')},
    {"kitty Ctrl+Space", "\x1b[32;5u", k::kCtrlSpace},
    {"kitty Shift+Space", "\x1b[32;2u", k::kShiftSpace},
    {"kitty Ctrl+c", "\x1b[99;5u", -1},
    {"kitty key repeat", "\x1b[13;5:2u", k::kCtrlEnter},
    {"kitty keypad Enter", "\x1b[57414u", k::kEnter},
    {"kitty keypad minus", "\x1b[57412u", k::kPadMinus},
    {"kitty keypad Ctrl+PgUp", "\x1b[57421;5u", k::kCtrlPgUp},
    {"kitty F3", "\x1b[13~", k::F(3)},
    {"kitty Ctrl+F1", "\x1b[1;5P", k::CtrlF(1)},
    // xterm modifyOtherKeys level 2.
    {"mOK Ctrl+Enter", "\x1b[27;5;13~", k::kCtrlEnter},
    {"mOK Ctrl+Esc", "\x1b[27;5;27~", k::kCtrlEsc},
    {"mOK Ctrl+a", "\x1b[27;5;97~", k::Ctrl('A')},
    {"mOK Ctrl+c", "\x1b[27;5;99~", -1},
    {"mOK Shift+Tab", "\x1b[27;2;9~", k::kShiftTab},
    {"mOK Alt+q", "\x1b[27;3;113~", k::Alt('Q')},
    {"mOK Shift+A", "\x1b[27;2;65~", 'A'},
    {"mOK Shift+Cyrillic", "\x1b[27;2;1046~", 0x86},
    {"mOK Ctrl+Backspace", "\x1b[27;5;127~", k::kCtrlBackspace},
};

TEST(DecodeKey, RealSequencesGiveTheirKeys) {
  for (const Case& c : kSequences) {
    // False means that the delay has not passed, so each sequence must be recognised as complete
    // from its own bytes.
    KeyEvent e = DecodeKey(c.bytes, false);
    // A break is told by its kind alone; its code is not checked.
    if (c.code == -1) {
      EXPECT_EQ(e.kind, KeyEvent::kBreak) << c.what;
    } else {
      EXPECT_EQ(e.kind, KeyEvent::kKey) << c.what;
      EXPECT_EQ(e.code, c.code) << c.what;
    }
    // The length is checked for breaks too: a shorter one would leave the tail of the sequence to
    // be read as typed characters.
    EXPECT_EQ(e.length, c.bytes.size()) << c.what;
  }
}

TEST(DecodeKey, SequencesAreTakenOneAtATime) {
  // The five events take 6, 2, 7, 1 and 1 bytes: Ctrl+Left, the two UTF-8 bytes of Ж, Ctrl+Enter,
  // Enter and q.
  std::string in = "\x1b[1;5DЖ\x1b[13;5u\rq";
  std::vector<int> codes;
  while (!in.empty()) {
    KeyEvent e = DecodeKey(in, false);
    // These two checks keep the loop finite: an event that waits or consumes nothing would leave
    // `in` unchanged for ever.
    ASSERT_NE(e.kind, KeyEvent::kNeedMore);
    ASSERT_GT(e.length, 0u);
    codes.push_back(e.code);
    in.erase(0, e.length);
  }
  EXPECT_EQ(codes, (std::vector<int>{k::kCtrlLeft, 0x86, k::kCtrlEnter, k::kEnter, 'q'}));
}

TEST(DecodeKey, UnfinishedInputWaitsUntilTheEscapeDelayHasPassed) {
  // Each entry is a proper beginning of something longer. The byte D0 starts a two-byte UTF-8
  // character, and E2 84 are the first two bytes of the three in №.
  const char* partial[] = {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xd0", "\xe2\x84",
                           "\x1b[27;5;1"};
  for (const char* p : partial) EXPECT_EQ(DecodeKey(p, false).kind, KeyEvent::kNeedMore) << p;
  // After the delay: a lone Esc is Esc; an unfinished sequence gives up its Esc.
  KeyEvent esc = DecodeKey("\x1b", true);
  EXPECT_EQ(esc.kind, KeyEvent::kKey);
  EXPECT_EQ(esc.code, k::kEsc);
  EXPECT_EQ(esc.length, 1u);
  // Only the ESC is consumed, so the "[1;5" behind it stays in the buffer and is decoded next as
  // plain characters.
  KeyEvent cut = DecodeKey("\x1b[1;5", true);
  EXPECT_EQ(cut.code, k::kEsc);
  EXPECT_EQ(cut.length, 1u);
  // Esc Esc is two Escs (Alt+Esc has no code).
  KeyEvent twice = DecodeKey("\x1b\x1b", false);
  EXPECT_EQ(twice.code, k::kEsc);
  EXPECT_EQ(twice.length, 1u);
  // A byte with the eighth bit set that no UTF-8 continues is Alt (meta).
  EXPECT_EQ(DecodeKey("\xe1", true).code, k::Alt('A'));
  // Here q cannot continue a UTF-8 character, so the choice falls without waiting, and q is left
  // for the next call.
  KeyEvent meta = DecodeKey("\xe1q", false);
  EXPECT_EQ(meta.code, k::Alt('A'));
  EXPECT_EQ(meta.length, 1u);
}

TEST(DecodeKey, InputWithoutAKeyIsConsumedAndIgnored) {
  // The code of 0 is only a filler in this table and is not compared. What counts is that the
  // whole sequence is consumed, so that none of it turns up as typed text.
  const Case ignored[] = {
      {"euro sign, not in the code page", "€", 0},
      {"C1 control character", "\xc2\x9b", 0},
      {"kitty key release", "\x1b[97;5:3u", 0},
      {"keypad 5", "\x1b[E", 0},
      {"unknown tilde key", "\x1b[99~", 0},
      {"focus report", "\x1b[I", 0},
      {"bracketed paste start", "\x1b[200~", 0},
      {"kitty Caps Lock key", "\x1b[57358u", 0},
      {"mode report", "\x1b[?1;2$y", 0},
  };
  for (const Case& c : ignored) {
    KeyEvent e = DecodeKey(c.bytes, false);
    EXPECT_EQ(e.kind, KeyEvent::kIgnored) << c.what;
    EXPECT_EQ(e.length, c.bytes.size()) << c.what;
  }
  // A sequence broken off by a control character gives that character back.
  KeyEvent broken = DecodeKey("\x1b[1\r", false);
  EXPECT_EQ(broken.kind, KeyEvent::kIgnored);
  EXPECT_EQ(broken.length, 3u);
}

// Replies to the program's own queries arrive in the same byte stream as keys, so they get kinds
// of their own and cannot be mistaken for typing.
TEST(DecodeKey, ProbeRepliesAreReported) {
  KeyEvent flags = DecodeKey("\x1b[?1u", false);
  EXPECT_EQ(flags.kind, KeyEvent::kKittyFlags);
  EXPECT_EQ(flags.code, 1);
  // A flags value of 0 is still a reply. It has to be told by the kind, since the code alone looks
  // like no answer.
  KeyEvent zero = DecodeKey("\x1b[?0u", false);
  EXPECT_EQ(zero.kind, KeyEvent::kKittyFlags);
  EXPECT_EQ(zero.code, 0);
  KeyEvent da = DecodeKey("\x1b[?62;22c", false);
  EXPECT_EQ(da.kind, KeyEvent::kDeviceAttributes);
  // The whole reply is 9 bytes, parameters and final c included.
  EXPECT_EQ(da.length, 9u);
}

TEST(DecodeKey, TerminfoSequencesComeFirstAndMayBeLonger) {
  // The first entry redefines a sequence that is otherwise Ctrl+Left, which proves that these are
  // looked up before the built-in ones. The other two share a beginning, so the match cannot stop
  // at the first hit.
  const KeySequences extra = {{"\x1b[1;5D", k::kHome}, {"\x1bQx", k::F(12)}, {"\x1bQxy", k::F(11)}};
  EXPECT_EQ(DecodeKey("\x1b[1;5D", false, extra).code, k::kHome);
  // "ESC Q x" may still become "ESC Q x y": wait, then take the shorter.
  EXPECT_EQ(DecodeKey("\x1bQx", false, extra).kind, KeyEvent::kNeedMore);
  // Once the delay has passed no y is expected any more, and the shorter entry is used.
  EXPECT_EQ(DecodeKey("\x1bQx", true, extra).code, k::F(12));
  // The longest match wins: 4 of the 5 bytes are consumed and z remains.
  KeyEvent longer = DecodeKey("\x1bQxyz", false, extra);
  EXPECT_EQ(longer.code, k::F(11));
  EXPECT_EQ(longer.length, 4u);
}

}  // namespace
}  // namespace pc
