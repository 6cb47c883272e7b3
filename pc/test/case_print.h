// Test support: short printouts of a table test's case, for the PrintTo
// beside each parameter type and for names that GoogleTest accepts (letters,
// digits and '_' only). A failing case prints its input this way; keys come
// out by the names pc/keys.h gives them, texts quoted as UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp866.h"
#include "pc/dos_file.h"
#include "pc/keys.h"

namespace pc::test {

// The test names of a table whose cases carry their own `name`.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return std::string(info.param.name);
  }
};

// "Down", "Ctrl+Q", "Alt+F5", "'x'" (a character key in code page 866).
inline std::string KeyName(int code) {
  static const char* const kNamed[] = {
      "Esc",        "Enter",          "Backspace",   "Tab",
      "Pad*",       "Home",           "Up",          "PgUp",
      "Pad-",       "Left",           "Right",       "Pad+",
      "End",        "Down",           "PgDn",        "Ins",
      "Del",        "Shift+Esc",      "Shift+Enter", "Shift+Backspace",
      "Shift+Tab",  "Shift+Pad-",     "Shift+Pad+",  "Ctrl+Esc",
      "Ctrl+Enter", "Ctrl+Backspace", "Ctrl+PrtSc",  "Ctrl+Home",
      "Ctrl+PgUp",  "Ctrl+Left",      "Ctrl+Right",  "Ctrl+End",
      "Ctrl+PgDn",  "Shift+Space",    "Ctrl+Space"};
  constexpr int kNamedCount = static_cast<int>(std::size(kNamed));
  static_assert(key::kEsc + kNamedCount - 1 == key::kCtrlSpace);
  if (code > 0 && code < 256) {
    std::string c(1, static_cast<char>(code));
    return "'" + FromCp866(c) + "'";
  }
  if (code >= key::kEsc && code < key::kEsc + kNamedCount) return kNamed[code - key::kEsc];
  const auto fkey = [](const char* prefix, int n) {
    return prefix + std::string("F") + std::to_string(n);
  };
  if (code > key::ShiftF(0) && code <= key::ShiftF(12))
    return fkey("Shift+", code - key::ShiftF(0));
  if (code > key::AltF(0) && code <= key::AltF(12)) return fkey("Alt+", code - key::AltF(0));
  if (code > key::CtrlF(0) && code <= key::CtrlF(12)) return fkey("Ctrl+", code - key::CtrlF(0));
  if (code > key::F(0) && code <= key::F(12)) return fkey("", code - key::F(0));
  if (code > key::Alt(' ') && code < key::Alt(127))
    return "Alt+" + std::string(1, static_cast<char>(code - 1024));
  if (code > key::Ctrl(' ') && code < key::Ctrl(127))
    return "Ctrl+" + std::string(1, static_cast<char>(code - 512));
  return std::to_string(code);
}

// The keys one after another: "Down Down Enter"; "none" for no key.
inline std::string KeyNames(const std::vector<int>& codes) {
  if (codes.empty()) return "none";
  std::string s;
  for (int c : codes) s += (s.empty() ? "" : " ") + KeyName(c);
  return s;
}

// A UTF-8 text in double quotes; "null" for none.
inline std::string Quoted(const char* utf8) {
  return utf8 ? "\"" + std::string(utf8) + "\"" : "null";
}

// Texts as {"Alpha", "", "Gamma"}.
inline std::string QuotedList(const std::vector<const char*>& texts) {
  std::string s = "{";
  for (const char* t : texts) s += (s.size() > 1 ? ", " : "") + Quoted(t);
  return s + "}";
}

// A number, or "none" for an argument left out.
inline std::string Optional(const std::optional<int>& n) { return n ? std::to_string(*n) : "none"; }

inline const char* FaultName(DosFault f) {
  switch (f) {
    case DosFault::kNone: return "no fault";
    case DosFault::kEio: return "EIO";
    case DosFault::kEnospc: return "ENOSPC";
    case DosFault::kShortWrite: return "short write";
  }
  return "?";
}

// A test name from a printout: ASCII letters and digits kept, each word
// capitalised, a '-' before a digit spelt "Minus", everything else dropped
// ("count -30" -> "CountMinus30", "Ctrl+Q" -> "CtrlQ").
inline std::string NameOf(std::string_view text) {
  std::string s;
  bool word_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 128 && std::isalnum(c)) {
      s += static_cast<char>(word_start ? std::toupper(c) : c);
      word_start = false;
      continue;
    }
    if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
      s += "Minus";
    word_start = true;
  }
  return s.empty() ? "_" : s;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for a case without a name
// of its own: its PrintTo made into a name.
struct PrintedName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return NameOf(::testing::PrintToString(info.param));
  }
};

}  // namespace pc::test
