// A data file's declaration and the layout compiled from it. Everything
// about a file's bytes comes from here: the header, the descriptor area, the
// field offsets of the record accessors and the key values. Field offsets
// are not written anywhere: each field follows the one before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/files/detail/data_header.h"
#include "tutor/files/detail/format.h"

namespace files {

struct FieldDecl {
  format::TypeCode type;
  std::string name;     // without the prefix: "FIO" of SOS:FIO
  uint16_t length;      // of one element
  uint16_t dim1 = 0;    // DIM(dim1) or DIM(dim1, dim2); 0 for a plain field
  uint16_t dim2 = 0;
};

struct KeyDecl {
  std::string name;                     // without the prefix
  std::vector<std::string> components;  // field names, in key order
  uint8_t flags;                        // format::kKey* bits
};

struct FileDecl {
  std::string prefix;    // "TEM"
  std::string dos_name;  // "DAT\TEMA.DAT"
  uint16_t attributes;   // format::kAttr* bits
  std::vector<FieldDecl> fields;
  std::vector<KeyDecl> keys;
};

struct FieldLayout {
  std::string full_name;   // "SOS:FIO"
  format::TypeCode type;
  uint16_t offset;         // in the record data
  uint16_t element_length;
  uint16_t total_length;
  int dims = 0;            // 0 plain, 1 or 2
  uint16_t count[2] = {1, 1};
  uint16_t step[2] = {0, 0};
  int array_no = 0;        // 1-based number of its array descriptor, 0 none
};

struct ComponentLayout {
  int field;               // 0-based field index
  format::TypeCode type;
  uint16_t offset;
  uint16_t length;
};

struct KeyLayout {
  std::string full_name;   // "SOS:SOSKG"
  uint8_t flags;
  int length;              // sum of the component lengths
  std::vector<ComponentLayout> components;
  bool dup() const { return flags & format::kKeyDup; }
  bool nocase() const { return flags & format::kKeyNocase; }
  bool opt() const { return !(flags & format::kKeyRequired); }
};

struct Layout {
  FileDecl decl;
  std::vector<FieldLayout> fields;
  std::vector<KeyLayout> keys;
  int data_length = 0;
  int record_length = 0;     // data length + 5: one slot
  int array_count = 0;
  uint32_t first_slot = 0;   // file offset of slot 1

  // The descriptor area: fields, then each key with its components, then
  // (no) pictures, then the array descriptors.
  std::vector<uint8_t> Descriptors() const;
  // The header of a new, empty file with the given change stamp.
  DataHeader NewHeader(uint32_t time, uint32_t date) const;
  // -1 when there is none.
  int FieldIndex(std::string_view name) const;  // "FIO" or "SOS:FIO"
  int KeyIndex(std::string_view name) const;
  // The name of key file k (0-based): the data file's name with the
  // extension K01, K02, ... (two base-36 digits).
  std::string KeyFileName(int k) const;
  // The data file's name with another extension ("BLD", "KTP").
  std::string NameWithExtension(std::string_view ext) const;
};

// Throws std::logic_error on a declaration that cannot be laid out.
Layout Compile(FileDecl decl);

// The declared DOS name upper-cased, with ".DAT" added when it has no
// extension.
std::string NormalizeDosName(std::string_view name);

}  // namespace files
