// Declarations and helpers that the stress tests, the fuzz target and the
// benchmarks share: three file shapes of this system (a one-key file of
// short records, a four-key file with a text key, a four-key file of long
// records with duplicates), field access by name, and an audit of a file
// through the statements themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/files/data_file.h"
#include "tutor/files/statements.h"

namespace stress {

// Groups: KG LONG, GR STRING(15); key GRUK (KG), unique. 24-byte slots.
files::FileDecl GrupDecl();
// Pupils: KG, KC LONG, FIO STRING(40); keys SOSKG (KG, KC) unique, S1 (KG)
// DUP, SOSKC (KC) unique, SOSOR (KC, FIO) DUP. 53-byte slots.
files::FileDecl SostDecl();
// Task results: KC, DATA, KU, KZ LONG, REZ BYTE DIM(10), PR1 STRING(78)
// DIM(10); keys UZK (KC, KU, KZ), UZK1 (KC, KU), UKK (KU), KCK (KC), all
// DUP. 811-byte slots.
files::FileDecl RezrDecl();

int32_t Long(const files::DataFile& f, std::string_view field);
void SetLong(files::DataFile& f, std::string_view field, int32_t v);
// A STRING field (a whole array field for an array), blanks included.
std::string Str(const files::DataFile& f, std::string_view field);
// Stores text blank-padded (or cut) to the field's length.
void SetStr(files::DataFile& f, std::string_view field, std::string_view text);

// The record buffer's data as bytes.
std::string RecordBytes(const files::DataFile& f);

// What the statements show of an open file, checked against itself: the
// record-number scan meets RECORDS() live records; each key's scans in both
// directions are in order, agree with each other, name only live records,
// hold each record at most once and miss none that has a value (OPT); a
// unique key holds no value twice; GET by key finds every record. Each
// problem is one line; none means the file is sound as far as they can
// tell. Leaves the buffer and the sequence changed.
std::vector<std::string> Audit(files::DataFile& f);

// The whole content of a host file.
std::string FileBytes(const std::string& path);

}  // namespace stress
