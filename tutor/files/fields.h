// Accessors of the fields of a record buffer, resolved once from the
// declaration by name. Array elements are counted from 1, as the system
// counts them: ZAD.PCDM(1), PRA.CF(line, column).
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tutor/files/data_file.h"
#include "tutor/files/detail/coding.h"

namespace files {

class FieldRef {
 public:
  FieldRef(DataFile& file, std::string_view name) : file_(&file) {
    int i = file.layout().FieldIndex(name);
    if (i < 0) throw std::logic_error("no such field: " + std::string(name));
    field_ = &file.layout().fields[static_cast<std::size_t>(i)];
    offset_ = field_->offset;
  }
  FieldRef(const FieldRef&) = default;
  // An accessor names one field of one file for good: `a = b` between two
  // accessors would make `a` name b's field instead of copying the value
  // (write `a = b.get()`).
  FieldRef& operator=(const FieldRef&) = delete;
  const FieldLayout& layout() const { return *field_; }
  uint16_t size() const { return field_->element_length; }

 protected:
  FieldRef(const FieldRef& base, uint32_t offset) : file_(base.file_), field_(base.field_), offset_(offset) {}
  // The element (i) or (i, j), checked against the array's bounds.
  uint32_t ElementOffset(int i, int j) const {
    const FieldLayout& f = *field_;
    // For one dimension j must keep its default of 1. With offset 10, counts 3 and 4 and steps 8
    // and 2, element (2, 3) lies at 10 + 8 + 4 = 22.
    if (f.dims == 0 || i < 1 || i > f.count[0] || (f.dims == 2 && (j < 1 || j > f.count[1])) ||
        (f.dims == 1 && j != 1))
      throw std::out_of_range("subscript out of range: " + f.full_name);
    return f.offset + static_cast<uint32_t>(i - 1) * f.step[0] + (f.dims == 2 ? static_cast<uint32_t>(j - 1) * f.step[1] : 0);
  }
  uint8_t* data() const { return file_->record() + offset_; }

  DataFile* file_;
  const FieldLayout* field_;
  uint32_t offset_;
};

class LongField : public FieldRef {
 public:
  using FieldRef::FieldRef;
  int32_t get() const { return static_cast<int32_t>(Get32(data())); }
  void set(int32_t v) const { Put32(data(), static_cast<uint32_t>(v)); }
  operator int32_t() const { return get(); }
  // Const because only the buffer changes, not the view; this lets a const element returned by
  // operator() be assigned to.
  const LongField& operator=(int32_t v) const {
    set(v);
    return *this;
  }
  const LongField operator()(int i, int j = 1) const { return LongField(*this, ElementOffset(i, j)); }

 private:
  LongField(const FieldRef& base, uint32_t off) : FieldRef(base, off) {}
};

class ByteField : public FieldRef {
 public:
  using FieldRef::FieldRef;
  uint8_t get() const { return *data(); }
  void set(uint8_t v) const { *data() = v; }
  operator uint8_t() const { return get(); }
  const ByteField& operator=(uint8_t v) const {
    set(v);
    return *this;
  }
  const ByteField operator()(int i, int j = 1) const { return ByteField(*this, ElementOffset(i, j)); }

 private:
  ByteField(const FieldRef& base, uint32_t off) : FieldRef(base, off) {}
};

// STRING(n): n bytes of code page 866, blank-padded; assignment cuts or
// pads with blanks.
class StringField : public FieldRef {
 public:
  using FieldRef::FieldRef;
  // The view aliases the buffer and changes with the next record loaded; str() makes a copy that
  // lasts.
  std::string_view view() const { return {reinterpret_cast<const char*>(data()), size()}; }
  std::string str() const { return std::string(view()); }
  void set(std::string_view v) const {
    // memmove, since v may itself be a view into this record. In a 5-byte field "AB" becomes "AB"
    // and three blanks, and "ABCDEFG" is cut to "ABCDE".
    std::size_t n = std::min<std::size_t>(v.size(), size());
    std::memmove(data(), v.data(), n);
    std::memset(data() + n, ' ', size() - n);
  }
  operator std::string_view() const { return view(); }
  const StringField& operator=(std::string_view v) const {
    set(v);
    return *this;
  }
  const StringField operator()(int i, int j = 1) const { return StringField(*this, ElementOffset(i, j)); }

 private:
  StringField(const FieldRef& base, uint32_t off) : FieldRef(base, off) {}
};

}  // namespace files
