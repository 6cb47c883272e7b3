/*
 * Converts UTF-8 text into fixed-width fields of one byte per character. ToField decodes one
 * sequence at a time, so its index counts characters just as CountChars does, and it adds one byte
 * for each, which lets the byte count be checked against a width in characters.
 */
#include "material/text.h"

#include <cstdio>

#include "pc/cp866.h"

namespace material {

std::size_t CountChars(std::string_view utf8) {
  std::size_t pos = 0, n = 0;
  while (pos < utf8.size()) {
    pc::DecodeUtf8(utf8, &pos);
    ++n;
  }
  return n;
}

// Cuts as well as pads: "abcd" at width 3 gives "abc". Width counts bytes here.
std::string PadRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  if (s.size() > width) s.resize(width);
  return s;
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

bool ToField(std::string_view utf8, std::size_t width, std::string_view what, const Where& where,
             Report* report, std::string* out) {
  bool ok = true;
  std::string bytes;
  std::size_t pos = 0;
  for (std::size_t index = 0; pos < utf8.size(); ++index) {
    std::size_t start = pos;
    char32_t cp = pc::DecodeUtf8(utf8, &pos);
    auto b = pc::UnicodeToCp866(cp);
    std::string shown(utf8.substr(start, pos - start));
    // Must come before the test of b, because U+0001 to U+001F do have a byte of their own.
    if (cp < 0x20 || cp == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp));
      report->Add(where.Char(index),
                  std::string(what) + ": control character U+" + hex + " not allowed");
      ok = false;
      bytes.push_back('?');
    } else if (cp == 0xFFFD || !b) {
      report->Add(where.Char(index), std::string(what) + ": character \"" + shown +
                                         "\" cannot be stored (code page 866)");
      ok = false;
      bytes.push_back('?');
    } else {
      bytes.push_back(static_cast<char>(*b));
    }
  }
  if (bytes.size() > width) {
    // Indexes start at 0, so with width 78 this points at the 79th character.
    report->Add(where.Char(width), std::string(what) + " is " + std::to_string(bytes.size()) +
                                       " characters, at most " + std::to_string(width));
    ok = false;
  }
  *out = PadRight(std::move(bytes), width);
  return ok;
}

}  // namespace material
