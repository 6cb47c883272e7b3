// Values shared by the window definitions and the screen statements:
// colour bytes, pictures, the variables that fields are bound to, and the
// exceptions by which the layer ends a run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace screen {

// A colour byte: bits 0-3 foreground, 4-6 background, 7 blink. A foreground
// of 16-31 is the same colour blinking; the background is taken modulo 8.
constexpr uint8_t Attr(int fore, int back) {
  int b = ((back % 8) + 8) % 8;
  return static_cast<uint8_t>((fore & 15) | (b << 4) | ((fore & 16) ? 0x80 : 0));
}

// In place of a colour: the colour the cell has when the item is drawn.
constexpr int kAsUnder = -1;
// In place of a display field's colour, for a field of a repeat group: the
// colour that the first cell of its first element has once the window is
// cleared and its colour areas are painted, used in every element (so one
// painted line gives the colours of all the lines of a list).
constexpr int kAsFirstElement = -2;

// Relative field numbers: v <= 0 names field v + 16384 + the field at which
// the last ACCEPT ended (for an Esc-goes-to field: + the field carrying it).
constexpr int kCurrentField = -16384;
constexpr int kFieldBefore = -16385;

// How a value is shown in a field of fixed width: text cut or blank-padded
// to the width, or a whole number right-aligned in it.
struct Picture {
  enum class Kind { kText, kNumber };
  Kind kind = Kind::kText;
  int width = 0;
  bool zero_fill = false;  // numbers: leading zeros instead of blanks

  static constexpr Picture Text(int n) { return {Kind::kText, n, false}; }
  static constexpr Picture Number(int n, bool zeros = false) { return {Kind::kNumber, n, zeros}; }

  std::string Format(std::string_view text) const;
  std::string Format(long value) const;
  // A number as typed: blanks around it ignored, an optional '-', digits;
  // anything else ends it. An empty text is 0.
  static long ParseNumber(std::string_view text);
};

// The variable of an entry or menu field: a fixed-width buffer of code page
// 866 bytes (typically a field inside a record buffer; no terminating NUL),
// or a 32-bit number.
struct Var {
  char* text = nullptr;
  int width = 0;
  int32_t* number = nullptr;

  Var() = default;
  Var(char* p, int w) : text(p), width(w) {}
  template <std::size_t N>
  Var(char (&a)[N]) : text(a), width(static_cast<int>(N)) {}
  template <std::size_t N>
  Var(std::array<char, N>& a) : text(a.data()), width(static_cast<int>(N)) {}
  explicit Var(int32_t* n) : number(n) {}

  bool Bound() const { return text != nullptr || number != nullptr; }
  // The text blank-padded or cut to the buffer (text variables), or parsed
  // (number variables).
  void Assign(std::string_view value) const;
  std::string Value(const Picture& pic) const;
};

// The index variable of a repeat group: the caller's BYTE or int.
struct IndexVar {
  int* as_int = nullptr;
  uint8_t* as_byte = nullptr;

  IndexVar() = default;
  IndexVar(int* p) : as_int(p) {}
  IndexVar(uint8_t* p) : as_byte(p) {}
  bool Bound() const { return as_int || as_byte; }
  int Get() const { return as_int ? *as_int : as_byte ? *as_byte : 0; }
  void Set(int v) const {
    if (as_int) *as_int = v;
    if (as_byte) *as_byte = static_cast<uint8_t>(v);
  }
};

// Thrown to end the program (Esc on the stop screen); main catches it and
// returns the code, so that destructors close the files on the way out.
// `message` is the stop screen's whole message (the screen shows only its
// first 46 characters), `path` the file it concerns where the code that
// stopped knows one; both go to stderr once the terminal is restored.
struct ProgramExit {
  int code = 0;
  std::string message;  // code page 866
  std::string path;
};

// A statement used against its rules (ACCEPT with no window open, a field
// number that names no field): the program never does this.
struct FatalError : std::logic_error {
  using std::logic_error::logic_error;
};

}  // namespace screen
