// Reading one task from its source table into a ZAD record.
#pragma once

#include <cstdint>

#include "material/model.h"
#include "material/toml_read.h"

namespace material {

// The whole task: the common keys and those of its kind. False when a
// problem was reported; the record is then not to be checked further.
bool ReadTask(const TableReader& r, int32_t exercise, Task* task);

// The keys of each kind; they fill ZAD:PSCR, PCTR, PCDM, CHV, CF and CB.
bool ReadLetters(const TableReader& r, Task* task);
bool ReadMarking(const TableReader& r, Task* task);
bool ReadSpacing(const TableReader& r, Task* task);
bool ReadWordOrder(const TableReader& r, Task* task);

// The gap notation of letters tasks: "в{о}да" gives the line "в.да", the
// template " R  " and the answer "вода" (UTF-8, before conversion). False
// with *error set on a malformed text.
struct LettersForm {
  std::string line, tmpl, answer;
};
bool ExpandGaps(std::string_view text, char32_t placeholder, LettersForm* out, std::string* error);

}  // namespace material
