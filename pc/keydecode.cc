/*
 * Turns the front of a byte buffer into one event and reports how many bytes that event used.
 * Nothing is kept between calls: the caller drops `length` bytes and calls again, or after
 * kNeedMore comes back with the same bytes and more behind them. DecodeKey tries the extra table
 * first, then passes ESC to DecodeEscape, which chooses between CSI, SS3 and an Alt prefix, and
 * other bytes to DecodeCharacter. Terminals that report keys by code point go through
 * KeyFromCodePoint, which shares ControlByte and AltCode with the byte forms so that both give the
 * same codes.
 */
#include "pc/keydecode.h"

#include <array>
#include <optional>

#include "pc/cp866.h"
#include "pc/keys.h"

namespace pc {

namespace {

// Bits of the modifier parameter once its 1 is taken off: a parameter of 6 leaves 5, which is
// Shift and Ctrl.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 32;
constexpr std::size_t kMaxSequence = 64;

KeyEvent Key(int code, std::size_t length) { return {KeyEvent::kKey, code, length}; }
KeyEvent Ignored(std::size_t length) { return {KeyEvent::kIgnored, 0, length}; }
KeyEvent Break(std::size_t length) { return {KeyEvent::kBreak, 0, length}; }
// A default KeyEvent is already kNeedMore with length 0.
KeyEvent NeedMore() { return {}; }

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char32_t AsciiUpper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// A control character as a key: what a terminal sends for Ctrl+letter and
// the few keys that share those bytes.
KeyEvent ControlByte(unsigned char b, std::size_t length) {
  // Expects b below 0x20 or 0x7F. The default turns 0x01 into Ctrl('A'), 577, and 0x1A into
  // Ctrl('Z'), 602; the cases above it are the bytes that must not become a plain Ctrl+letter.
  switch (b) {
    case 0x00: return Key(key::kCtrlSpace, length);
    case 0x03: return Break(length);
    case 0x08:
    case 0x7F: return Key(key::kBackspace, length);
    case 0x09: return Key(key::kTab, length);
    case 0x0A: return Key(key::kCtrlEnter, length);  // Ctrl+J: the Ctrl+Enter fallback
    case 0x0D: return Key(key::kEnter, length);
    case 0x1B: return Key(key::kEsc, length);
    case 0x1C: return Key(key::kCtrlEsc, length);  // Ctrl+\: the Ctrl+Esc fallback
    case 0x1D: return Key(key::Ctrl(']'), length);
    case 0x1E: return Key(key::Ctrl('6'), length);
    case 0x1F: return Key(key::Ctrl('-'), length);
    default: return Key(key::Ctrl(static_cast<char>('A' + b - 1)), length);
  }
}

// Alt with a character key: letters and digits have codes of their own;
// any other character stays itself.
int AltCode(int code) {
  // Both cases of a letter give one code: 'x' (120) becomes 88 and then 1112. An unchanged result
  // tells MetaByte that the character has no Alt code.
  if (code >= 'a' && code <= 'z') return key::Alt(static_cast<char>(code - 32));
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return key::Alt(static_cast<char>(code));
  if (code == '-') return key::Alt('-');
  if (code == '=') return key::Alt('=');
  return code;
}

// A named key with the protocol's modifier bits. Only the combinations the
// PC keyboard gives codes for change the code; the others give the plain key.
int NamedKey(int base, int mods) {
  const bool ctrl = mods & kCtrl;
  // One modifier wins for a function key, in the order Ctrl, Alt, Shift: Ctrl+Shift+F5 has n = 5
  // and gives 2565. The Shift+F codes from TildeBase lie outside this range and pass through
  // unchanged.
  if (base >= key::F(1) && base <= key::F(12)) {
    int n = base - key::F(0);
    if (ctrl) return key::CtrlF(n);
    if (mods & (kAlt | kMeta)) return key::AltF(n);
    if (mods & kShift) return key::ShiftF(n);
    return base;
  }
  if (!ctrl) return base;
  switch (base) {
    case key::kLeft: return key::kCtrlLeft;
    case key::kRight: return key::kCtrlRight;
    case key::kHome: return key::kCtrlHome;
    case key::kEnd: return key::kCtrlEnd;
    case key::kPgUp: return key::kCtrlPgUp;
    case key::kPgDn: return key::kCtrlPgDn;
    default: return base;
  }
}

// `CSI n ~` (vt220, xterm, VTE, tmux, the Linux console, rxvt).
int TildeBase(int n) {
  // The numbering has gaps at 16, 22, 27 and 30, hence the different offsets: 15 is F5, 17 is F6,
  // 23 is F11. A result of 0 can mean "no key" because key codes start at 1.
  switch (n) {
    case 1: case 7: return key::kHome;
    case 2: return key::kIns;
    case 3: return key::kDel;
    case 4: case 8: return key::kEnd;
    case 5: return key::kPgUp;
    case 6: return key::kPgDn;
    case 11: case 12: case 13: case 14: case 15: return key::F(n - 10);
    case 17: case 18: case 19: case 20: case 21: return key::F(n - 11);
    case 23: case 24: return key::F(n - 12);
    // The Linux console and rxvt: Shift+F3..F10.
    case 25: case 26: return key::ShiftF(n - 22);
    case 28: case 29: return key::ShiftF(n - 23);
    case 31: case 32: case 33: case 34: return key::ShiftF(n - 24);
    default: return 0;
  }
}

// The kitty protocol's keypad and cursor keys (code points 57399-57426).
std::optional<std::pair<char32_t, int>> KittyKeypad(char32_t code) {
  // In each pair one half is zero: `first` is a code point to treat as if it had been typed,
  // `second` a finished key code. 57404 gives '5', and the keypad's Enter gives 13 so that it
  // takes modifiers like the main one.
  if (code >= 57399 && code <= 57408) return std::pair<char32_t, int>('0' + (code - 57399), 0);
  switch (code) {
    case 57409: return std::pair<char32_t, int>('.', 0);
    case 57410: return std::pair<char32_t, int>('/', 0);
    case 57411: return std::pair<char32_t, int>(0, key::kPadStar);
    case 57412: return std::pair<char32_t, int>(0, key::kPadMinus);
    case 57413: return std::pair<char32_t, int>(0, key::kPadPlus);
    case 57414: return std::pair<char32_t, int>(13, 0);
    case 57415: return std::pair<char32_t, int>('=', 0);
    case 57417: return std::pair<char32_t, int>(0, key::kLeft);
    case 57418: return std::pair<char32_t, int>(0, key::kRight);
    case 57419: return std::pair<char32_t, int>(0, key::kUp);
    case 57420: return std::pair<char32_t, int>(0, key::kDown);
    case 57421: return std::pair<char32_t, int>(0, key::kPgUp);
    case 57422: return std::pair<char32_t, int>(0, key::kPgDn);
    case 57423: return std::pair<char32_t, int>(0, key::kHome);
    case 57424: return std::pair<char32_t, int>(0, key::kEnd);
    case 57425: return std::pair<char32_t, int>(0, key::kIns);
    case 57426: return std::pair<char32_t, int>(0, key::kDel);
    default: return std::nullopt;
  }
}

// Parameters of a control sequence: ';' separates parameters, ':' their
// sub-parameters; an empty one is -1.
using Params = std::vector<std::vector<int>>;

// The fallback covers both a parameter that is absent and one left empty (-1). Sub-parameter 0 is
// the parameter's own value.
int Param(const Params& p, std::size_t i, int fallback, std::size_t sub = 0) {
  if (i >= p.size() || sub >= p[i].size() || p[i][sub] < 0) return fallback;
  return p[i][sub];
}

Params ParseParams(std::string_view s) {
  // Starting with one empty parameter means back().back() exists from the first digit on. "" gives
  // {{-1}} and "1;5:3" gives {{1}, {5, 3}}.
  Params out(1, std::vector<int>(1, -1));
  for (char c : s) {
    if (c == ';') {
      out.emplace_back(1, -1);
    } else if (c == ':') {
      out.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& v = out.back().back();
      // The empty mark has to go before the first digit is added, or "5" would come out as -5.
      if (v < 0) v = 0;
      // Further digits are dropped once the value reaches ten million, so the largest result is
      // 99999999 and the int cannot overflow.
      if (v < 10000000) v = v * 10 + (c - '0');
    }
  }
  return out;
}

// The modifier bits of a parameter "1 + bits" (1 or absent: none). Caps
// Lock and Num Lock (64, 128) do not count.
int Mods(const Params& p, std::size_t i) { return (Param(p, i, 1) - 1) & 0x3F; }

KeyEvent Modified(int base, int mods, std::size_t length) {
  return Key(NamedKey(base, mods), length);
}

int LetterBase(char final) {
  switch (final) {
    case 'A': return key::kUp;
    case 'B': return key::kDown;
    case 'C': return key::kRight;
    case 'D': return key::kLeft;
    case 'H': return key::kHome;
    case 'F': return key::kEnd;
    case 'P': return key::F(1);
    case 'Q': return key::F(2);
    case 'R': return key::F(3);
    case 'S': return key::F(4);
    default: return 0;
  }
}

// ESC [ ... : precondition in[0..1] == ESC '['.
KeyEvent DecodeCsi(std::string_view in, bool final) {
  // The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
  if (in.size() >= 3 && in[2] == '[') {
    // Giving up uses only the ESC; the two brackets stay in the buffer and are decoded as
    // characters by later calls.
    if (in.size() == 3) return final ? Key(key::kEsc, 1) : NeedMore();
    if (in[3] >= 'A' && in[3] <= 'E') return Key(key::F(in[3] - 'A' + 1), 4);
    return Ignored(4);
  }
  std::size_t i = 2;
  char priv = 0;
  // A private marker is allowed only here, ahead of the parameters. It separates replies such as
  // CSI ? 1 u from key reports with the same final byte.
  if (i < in.size() && (in[i] == '<' || in[i] == '=' || in[i] == '>' || in[i] == '?')) priv = in[i++];
  std::size_t params_begin = i;
  while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';' || in[i] == ':')) ++i;
  std::size_t params_end = i;
  bool intermediate = false;
  while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F) {
    // rxvt ends Shift+named keys with '$' (ESC [ 2 $), outside the grammar.
    if (in[i] == '$' && !priv && !intermediate) break;
    // Such a sequence is ignored further down, but it must still be walked to its final byte so
    // that `length` covers all of it.
    intermediate = true;
    ++i;
  }
  if (i >= in.size()) {
    // Without this limit, a stream of parameter bytes that never ends would keep the caller
    // waiting for more.
    if (i >= kMaxSequence) return Ignored(i);
    return final ? Key(key::kEsc, 1) : NeedMore();
  }
  // Unsigned, so that a byte from 0x80 up fails the upper range check below instead of comparing
  // as negative.
  const unsigned char f = static_cast<unsigned char>(in[i]);
  const std::size_t length = i + 1;
  // The length stops before the offending byte, so an ESC that cuts a sequence short still begins
  // the next event.
  if (f < 0x40 && f != '$') return Ignored(i);  // broken off by another byte
  if (f > 0x7E) return Ignored(i);
  const Params p = ParseParams(in.substr(params_begin, params_end - params_begin));
  // For this reply `code` carries the protocol flags and not a key code.
  if (priv == '?' && f == 'u') return {KeyEvent::kKittyFlags, Param(p, 0, 0), length};
  if (priv == '?' && f == 'c') return {KeyEvent::kDeviceAttributes, 0, length};
  if (priv || intermediate) return Ignored(length);

  switch (f) {
    case 'u': {
      // The event type is the second sub-parameter of the modifiers: 97;5:3 is a release. When
      // absent it counts as 1, a press, and a repeat (2) is handled like a press.
      if (Param(p, 1, 1, 1) == 3) return Ignored(length);  // a key release
      // KeyFromCodePoint knows no byte count and returns length 0, so it is filled in here. CSI
      // 99;5u is 'c' with Ctrl and comes back as a break.
      KeyEvent e = KeyFromCodePoint(static_cast<char32_t>(Param(p, 0, 0)), Mods(p, 1));
      e.length = length;
      return e;
    }
    case '~': {
      int n = Param(p, 0, 0);
      // Must be tested before TildeBase, which has no key for 27. CSI 27;5;13~ gives Ctrl+Enter.
      if (n == 27) {  // modifyOtherKeys: CSI 27 ; mod ; code ~
        KeyEvent e = KeyFromCodePoint(static_cast<char32_t>(Param(p, 2, 0)), Mods(p, 1));
        e.length = length;
        return e;
      }
      int base = TildeBase(n);
      if (!base) return Ignored(length);
      return Modified(base, Mods(p, 1), length);
    }
    case '^':
    case '@':
    case '$': {  // rxvt: Ctrl, Ctrl+Shift, Shift
      int base = TildeBase(Param(p, 0, 0));
      if (!base) return Ignored(length);
      // Ctrl+Shift ends up the same as Ctrl, since NamedKey looks at Ctrl first. 11^ gives 2561
      // and 11$ gives 3585.
      int mods = f == '^' ? kCtrl : f == '@' ? kCtrl | kShift : kShift;
      return Modified(base, mods, length);
    }
    case 'Z': return Key(key::kShiftTab, length);
    case 'a': return Key(key::kUp, length);  // rxvt Shift+arrows
    case 'b': return Key(key::kDown, length);
    case 'c': return Key(key::kRight, length);
    case 'd': return Key(key::kLeft, length);
    default: {
      int base = LetterBase(static_cast<char>(f));
      if (!base) return Ignored(length);
      // CSI 1 ; mod X; a few terminals send CSI mod X.
      int mods = p.size() >= 2 ? Mods(p, 1) : Mods(p, 0);
      // CSI 1;5C arrives as kRight with bits 4 and gives kCtrlRight; a bare CSI C has an empty
      // parameter and therefore no modifiers.
      return Modified(base, mods, length);
    }
  }
}

// ESC O x: precondition in[0..1] == ESC 'O'.
KeyEvent DecodeSs3(std::string_view in, bool final) {
  // Digits between the O and the letter are a modifier parameter: ESC O 5 P is Ctrl+F1.
  std::size_t i = 2;
  while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
  if (i >= in.size()) {
    // ESC O with nothing after it is also what Alt+O sends, so once no more bytes are due it is
    // taken as that key (1103). With digits behind it, only the ESC is given up.
    if (final) return in.size() == 2 ? Key(key::Alt('O'), 2) : Key(key::kEsc, 1);
    return NeedMore();
  }
  const std::size_t length = i + 1;
  const int mods = Mods(ParseParams(in.substr(2, i - 2)), 0);
  const char f = in[i];
  switch (f) {
    case 'a': return Key(key::kUp, length);  // rxvt Ctrl+arrows
    case 'b': return Key(key::kDown, length);
    case 'c': return Key(key::kCtrlRight, length);
    case 'd': return Key(key::kCtrlLeft, length);
    // The keypad in application mode.
    case 'j': return Key(key::kPadStar, length);
    case 'k': return Key(key::kPadPlus, length);
    case 'm': return Key(key::kPadMinus, length);
    case 'M': return Key(key::kEnter, length);
    case 'o': return Key('/', length);
    case 'n': return Key('.', length);
    case 'X': return Key('=', length);
    default: break;
  }
  // 'p' to 'y' run parallel to '0' to '9': 'u' is five past 'p' and gives '5'.
  if (f >= 'p' && f <= 'y') return Key('0' + (f - 'p'), length);
  int base = LetterBase(f);
  if (!base) return Ignored(length);
  return Modified(base, mods, length);
}

// Bytes of a UTF-8 sequence by its first byte; 0 for a byte that cannot
// begin one.
std::size_t Utf8Length(unsigned char b) {
  // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would go past U+10FFFF, so
  // both count as no lead byte.
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// A byte with the eighth bit set that is no UTF-8: a terminal that sends
// Alt as the meta bit.
KeyEvent MetaByte(unsigned char b) {
  // 0xE1 loses its top bit to become 'a' and gives 1089. One byte is used either way, so whatever
  // follows is decoded on its own.
  int c = b & 0x7F;
  int code = AltCode(c);
  return code != c ? Key(code, 1) : Ignored(1);
}

// `in` must not be empty; DecodeKey and DecodeEscape check that before calling.
KeyEvent DecodeCharacter(std::string_view in, bool final) {
  const unsigned char b = static_cast<unsigned char>(in[0]);
  if (b < 0x20 || b == 0x7F) return ControlByte(b, 1);
  if (b < 0x80) return Key(b, 1);
  std::size_t n = Utf8Length(b);
  if (n == 0) return MetaByte(b);
  for (std::size_t i = 1; i < n; ++i) {
    if (i >= in.size()) return final ? MetaByte(b) : NeedMore();
    // A lead byte without its continuation bytes is read as Alt in the eighth bit: 0xE1 followed
    // by 'x' is Alt+A, and the 'x' remains for the next call.
    if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) return MetaByte(b);
  }
  std::size_t pos = 0;
  char32_t cp = DecodeUtf8(in.substr(0, n), &pos);
  auto c = UnicodeToCp866(cp);
  // A character without a place in code page 866 is dropped with all its bytes. So is a multi-byte
  // sequence that yields ASCII, as the overlong E0 81 81 would if decoded to 'A'.
  if (!c || cp < 0x80) return Ignored(n);
  return Key(*c, n);
}

KeyEvent DecodeEscape(std::string_view in, bool final) {
  if (in.size() == 1) return final ? Key(key::kEsc, 1) : NeedMore();
  if (in[1] == '[') return DecodeCsi(in, final);
  if (in[1] == 'O') return DecodeSs3(in, final);
  // The first ESC is a key by itself, and the second is left in place because it may open a
  // sequence of its own.
  if (in[1] == 0x1B) return Key(key::kEsc, 1);
  // ESC prefix: Alt with the key that follows.
  KeyEvent e = DecodeCharacter(in.substr(1), final);
  // Has to return before the prefix is counted, since kNeedMore promises a length of 0.
  if (e.kind == KeyEvent::kNeedMore) return e;
  e.length += 1;
  // Codes below 256 are characters; named and Ctrl keys keep their code, so ESC before Enter is
  // plain Enter. ESC x gives 1112 with length 2.
  if (e.kind == KeyEvent::kKey && e.code < 256) e.code = AltCode(e.code);
  return e;
}

}  // namespace

KeyEvent KeyFromCodePoint(char32_t code, int mods) {
  mods &= 0x3F;
  if (mods & kMeta) mods |= kAlt;
  // Must come before the private-use check below, because the keypad's code points lie in that
  // range.
  if (auto pad = KittyKeypad(code)) {
    if (pad->second) {
      int k = pad->second;
      // NamedKey applies Shift to function keys alone, so the two shifted keypad keys are picked
      // out here. Shift therefore wins over Ctrl for them.
      if (mods & kShift) {
        if (k == key::kPadMinus) return Key(key::kShiftPadMinus, 0);
        if (k == key::kPadPlus) return Key(key::kShiftPadPlus, 0);
      }
      return Key(NamedKey(k, mods), 0);
    }
    // From here a keypad digit is an ordinary character: 57404 with Alt becomes '5' and then 1077.
    code = pad->first;
  }
  const bool ctrl = mods & kCtrl, shift = mods & kShift, alt = mods & kAlt;
  switch (code) {
    case 27: return Key(ctrl ? key::kCtrlEsc : shift ? key::kShiftEsc : key::kEsc, 0);
    case 13: return Key(ctrl ? key::kCtrlEnter : shift ? key::kShiftEnter : key::kEnter, 0);
    case 9: return Key(shift ? key::kShiftTab : key::kTab, 0);
    case 8:
    case 127: return Key(ctrl ? key::kCtrlBackspace : shift ? key::kShiftBackspace : key::kBackspace, 0);
    case 32:
      if (ctrl) return Key(key::kCtrlSpace, 0);
      if (shift) return Key(key::kShiftSpace, 0);
      return Key(alt ? AltCode(' ') : ' ', 0);
    default: break;
  }
  if (code == 0 || code >= 57344) return Ignored(0);  // private-use: modifier keys and the like
  if (ctrl) {
    // Masking rebuilds the byte a plain terminal would send: 'c' becomes 67 and then 3, which
    // ControlByte turns into a break. Ctrl+H, I, J and M likewise match their control bytes.
    if (IsAsciiLetter(code)) return ControlByte(static_cast<unsigned char>(AsciiUpper(code) & 0x1F), 0);
    switch (code) {
      case '[': return Key(key::Ctrl('['), 0);
      case '\\': return Key(key::kCtrlEsc, 0);
      case ']': return Key(key::Ctrl(']'), 0);
      case '2': case '@': return Key(key::Ctrl('2'), 0);
      case '6': case '^': return Key(key::Ctrl('6'), 0);
      case '-': case '_': return Key(key::Ctrl('-'), 0);
      default: return Ignored(0);
    }
  }
  // The protocol may report the unshifted letter, so Shift+'a' is raised to 'A' here. Other
  // characters are taken as reported.
  if (shift && code >= 'a' && code <= 'z') code -= 32;
  if (code < 0x20 || code == 0x7F) return Ignored(0);
  auto c = UnicodeToCp866(code);
  if (!c) return Ignored(0);
  return Key(alt ? AltCode(*c) : *c, 0);
}

KeyEvent DecodeKey(std::string_view in, bool final, const KeySequences& extra) {
  if (in.empty()) return NeedMore();
  // The terminal's own sequences first, the longest that matches.
  const std::pair<std::string, int>* best = nullptr;
  bool longer_possible = false;
  for (const auto& e : extra) {
    // An empty sequence would match every input and give a key of length 0, so the caller would
    // never advance.
    if (e.first.empty()) continue;
    if (in.substr(0, e.first.size()) == e.first) {
      if (!best || e.first.size() > best->first.size()) best = &e;
    } else if (e.first.size() > in.size() && std::string_view(e.first).substr(0, in.size()) == in) {
      // The input so far is the beginning of this entry but not yet the whole of it.
      longer_possible = true;
    }
  }
  // Comes before the match is used: with entries "ab" and "abc", input "ab" waits for a possible
  // 'c', and `final` settles it as "ab".
  if (longer_possible && !final) return NeedMore();
  if (best) return Key(best->second, best->first.size());
  if (in[0] == 0x1B) return DecodeEscape(in, final);
  return DecodeCharacter(in, final);
}

}  // namespace pc
