// Code page 866: the character set of every text the system shows or stores.
//
// The table gives the PC glyph of every byte, 0x00-0x1F and 0x7F included
// (0x18-0x1B are the arrows ↑ ↓ → ←), so a cell byte is always drawn as a
// glyph and never reaches a terminal as a control character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The glyph of each byte of code page 866, as a Unicode code point.
extern const std::array<char32_t, 256> kCp866ToUnicode;

// The byte for a code point, if code page 866 has it. Besides the glyphs of
// the table, the ASCII control characters U+0001-U+001F map to themselves
// (0x00 maps from U+0000 and from the blank of the table).
std::optional<uint8_t> UnicodeToCp866(char32_t cp);

// Decodes one UTF-8 sequence starting at s[*pos]; advances *pos. Returns
// U+FFFD for a malformed sequence (consuming one byte).
char32_t DecodeUtf8(std::string_view s, std::size_t* pos);
void AppendUtf8(std::string* out, char32_t cp);

// UTF-8 text -> code page 866 bytes. Characters the code page lacks become
// '?' and, when `bad` is given, the first such character's offset is stored
// there (std::string::npos when all were mapped).
std::string ToCp866(std::string_view utf8, std::size_t* bad = nullptr);
// Code page 866 bytes -> UTF-8 (through the glyph table; 0x00 gives a blank).
std::string FromCp866(std::string_view cp866);

// ---------------------------------------------------------------------------
// Compile-time conversion of the program's own texts: "ВНИМАНИЕ"_cp is a
// std::string_view of code page 866 bytes in static storage. A character
// the code page lacks is a compile error.
namespace cp866_detail {

template <std::size_t N>
struct Utf8Literal {
  char data[N];
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) data[i] = s[i];
  }
};

constexpr char32_t Decode(const char* s, std::size_t n, std::size_t* pos) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned c = b(*pos);
  if (c < 0x80) { *pos += 1; return c; }
  if ((c & 0xE0) == 0xC0 && *pos + 1 < n) {
    char32_t r = ((c & 0x1F) << 6) | (b(*pos + 1) & 0x3F);
    *pos += 2;
    return r;
  }
  if ((c & 0xF0) == 0xE0 && *pos + 2 < n) {
    char32_t r = ((c & 0x0F) << 12) | ((b(*pos + 1) & 0x3F) << 6) | (b(*pos + 2) & 0x3F);
    *pos += 3;
    return r;
  }
  throw "malformed UTF-8 in a program text";
}

constexpr uint8_t Encode(char32_t cp);  // defined below

template <Utf8Literal S>
constexpr std::size_t CountChars() {
  std::size_t n = sizeof(S.data) - 1, pos = 0, count = 0;
  while (pos < n) { Decode(S.data, n, &pos); ++count; }
  return count;
}

template <Utf8Literal S>
struct Storage {
  static constexpr std::size_t kSize = CountChars<S>();
  static constexpr std::array<char, kSize + 1> kBytes = [] {
    std::array<char, kSize + 1> out{};
    std::size_t n = sizeof(S.data) - 1, pos = 0, i = 0;
    while (pos < n) out[i++] = static_cast<char>(Encode(Decode(S.data, n, &pos)));
    return out;
  }();
};

// The same mapping as UnicodeToCp866, usable at compile time.
constexpr uint8_t Encode(char32_t cp) {
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  if (cp >= 0x410 && cp <= 0x42F) return static_cast<uint8_t>(0x80 + (cp - 0x410));  // А-Я
  if (cp >= 0x430 && cp <= 0x43F) return static_cast<uint8_t>(0xA0 + (cp - 0x430));  // а-п
  if (cp >= 0x440 && cp <= 0x44F) return static_cast<uint8_t>(0xE0 + (cp - 0x440));  // р-я
  constexpr char32_t kHigh[] = {
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
  };
  for (std::size_t i = 0; i < 48; ++i)
    if (kHigh[i] == cp) return static_cast<uint8_t>(0xB0 + i);
  constexpr char32_t kTop[] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                               0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};
  for (std::size_t i = 0; i < 16; ++i)
    if (kTop[i] == cp) return static_cast<uint8_t>(0xF0 + i);
  constexpr char32_t kLow[] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                               0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                               0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                               0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  for (std::size_t i = 1; i < 32; ++i)
    if (kLow[i] == cp) return static_cast<uint8_t>(i);
  if (cp == 0x2302) return 0x7F;
  throw "character not in code page 866";
}

}  // namespace cp866_detail

inline namespace literals {
template <cp866_detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  using St = cp866_detail::Storage<S>;
  return std::string_view(St::kBytes.data(), St::kSize);
}
}  // namespace literals

}  // namespace pc
