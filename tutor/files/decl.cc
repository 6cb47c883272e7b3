/*
 * Turns a file declaration into the layout that fixes where its bytes go, then derives from that
 * layout the descriptor area, a new file's header and the names of its companion files. Compile
 * fills the fields first, because key components are looked up among them, then the keys, and last
 * the offset of the first slot, which depends on the size of the finished descriptors. Limits are
 * checked in Compile by throwing, so the later narrowing of offsets and lengths to 16 or 8 bits
 * relies on a layout that came from there.
 */
#include "tutor/files/decl.h"

#include <stdexcept>

#include "tutor/files/detail/coding.h"

namespace files {

using namespace format;

namespace {

// Fills exactly width bytes: a short name is padded with spaces, a longer one is cut, and no
// terminator is written.
void PutName(uint8_t* p, std::string_view name, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) p[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
}

}  // namespace

std::string NormalizeDosName(std::string_view name) {
  std::string out(name);
  // Only a to z change, independent of locale; other bytes keep their value.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::size_t slash = out.find_last_of("\\/");
  // The dot is sought after the last separator, so a dot in a directory name does not count:
  // "A.B\TEMA" still gets ".DAT".
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (out.find('.', base) == std::string::npos) out += ".DAT";
  return out;
}

Layout Compile(FileDecl decl) {
  Layout l;
  l.decl = std::move(decl);
  // The parameter has been moved from, so everything below must read the declaration through the
  // layout.
  const FileDecl& d = l.decl;
  if (d.prefix.size() != 3) throw std::logic_error("a file prefix has three letters: " + d.prefix);
  uint32_t offset = 0;
  for (const FieldDecl& f : d.fields) {
    FieldLayout fl;
    fl.full_name = d.prefix + ":" + f.name;
    if (fl.full_name.size() > kNameSize) throw std::logic_error("field name too long: " + fl.full_name);
    fl.type = f.type;
    fl.offset = static_cast<uint16_t>(offset);
    fl.element_length = f.length;
    if (f.dim1 && f.dim2) {
      fl.dims = 2;
      fl.count[0] = f.dim1;
      fl.count[1] = f.dim2;
      fl.step[1] = f.length;
      // Steps are byte distances, the last subscript varying fastest: length 10 with DIM(3, 4)
      // gives step[1] = 10, step[0] = 40 and a total of 120.
      fl.step[0] = static_cast<uint16_t>(f.dim2 * f.length);
    } else if (f.dim1) {
      fl.dims = 1;
      fl.count[0] = f.dim1;
      fl.step[0] = f.length;
    }
    uint32_t total = uint32_t{f.length} * fl.count[0] * fl.count[1];
    fl.total_length = static_cast<uint16_t>(total);
    // Numbers follow field order, the order in which Descriptors() appends the array descriptors,
    // so the two must stay in step.
    if (fl.dims) fl.array_no = ++l.array_count;
    offset += total;
    // Leaves room for the slot prefix, so that the record length still fits the header's 16 bits.
    // The check runs on each pass, which also keeps the next field's offset within range.
    if (offset > 0xFFFF - kSlotPrefix) throw std::logic_error("record too long: " + d.prefix);
    l.fields.push_back(fl);
  }
  l.data_length = static_cast<int>(offset);
  l.record_length = l.data_length + kSlotPrefix;
  for (const KeyDecl& k : d.keys) {
    KeyLayout kl;
    kl.full_name = d.prefix + ":" + k.name;
    if (kl.full_name.size() > kNameSize) throw std::logic_error("key name too long: " + kl.full_name);
    kl.flags = k.flags;
    kl.length = 0;
    for (const std::string& c : k.components) {
      int fi = l.FieldIndex(c);
      if (fi < 0) throw std::logic_error("key component is no field: " + c);
      const FieldLayout& f = l.fields[static_cast<std::size_t>(fi)];
      if (f.dims) throw std::logic_error("an array cannot be a key component: " + c);
      kl.components.push_back({fi, f.type, f.offset, f.total_length});
      kl.length += f.total_length;
    }
    if (kl.components.empty() || kl.length > kMaxKeyLength || MaxEntries(kl.length) < 2)
      throw std::logic_error("bad key length: " + kl.full_name);
    l.keys.push_back(kl);
  }
  // Must come after both loops: the slots start right behind the descriptors, whose size depends
  // on the fields, arrays, keys and components.
  l.first_slot = static_cast<uint32_t>(kHeaderSize + l.Descriptors().size());
  return l;
}

std::vector<uint8_t> Layout::Descriptors() const {
  std::vector<uint8_t> out;
  auto grow = [&out](std::size_t n) {
    // New bytes are zero, so positions that are not written below read as 0. Growing may move the
    // buffer, so a pointer from an earlier call must not be used after the next one.
    out.resize(out.size() + n, 0);
    return out.data() + out.size() - n;
  };
  // Type, name, offset, length, DECIMAL digits, array and picture number.
  static_assert(kFieldDescSize == 1 + kNameSize + 5 * 2);
  for (const FieldLayout& f : fields) {
    uint8_t* p = grow(kFieldDescSize);
    p[0] = f.type;
    PutName(p + 1, f.full_name, kNameSize);
    Put16(p + 17, f.offset);
    Put16(p + 19, f.element_length);
    // 21, 22: DECIMAL digits (no DECIMAL fields); 25: picture number.
    Put16(p + 23, static_cast<uint16_t>(f.array_no));
  }
  // Component count, name, flags, length (which limits kMaxKeyLength).
  static_assert(kKeyDescSize == 1 + kNameSize + 2 && kMaxKeyLength <= UINT8_MAX);
  for (const KeyLayout& k : keys) {
    uint8_t* p = grow(kKeyDescSize);
    p[0] = static_cast<uint8_t>(k.components.size());
    PutName(p + 1, k.full_name, kNameSize);
    p[17] = k.flags;
    p[18] = static_cast<uint8_t>(k.length);
    // The key's own entry is complete by now; growing for a component can invalidate p.
    for (const ComponentLayout& c : k.components) {
      uint8_t* q = grow(kComponentSize);
      q[0] = c.type;
      // Field numbers are 1-based in the file but 0-based in memory.
      Put16(q + 1, static_cast<uint16_t>(c.field + 1));
      Put16(q + 3, c.offset);
      q[5] = static_cast<uint8_t>(c.length);
    }
  }
  for (const FieldLayout& f : fields) {
    if (!f.dims) continue;
    uint8_t* p = grow(kArrayDescBase + kArrayPairSize * static_cast<std::size_t>(f.dims));
    Put16(p, static_cast<uint16_t>(f.dims));
    Put16(p + 2, static_cast<uint16_t>(f.dims));
    Put16(p + 4, f.total_length);
    for (int i = 0; i < f.dims; ++i) {
      // Each dimension takes a count and a step: the first pair lies at bytes 6 and 8, the second
      // at 10 and 12.
      Put16(p + 6 + 4 * i, f.count[i]);
      Put16(p + 8 + 4 * i, f.step[i]);
    }
  }
  return out;
}

// Slot counts, the deleted chain and the highest and lowest records keep their zero defaults,
// which is what makes the file empty. Unused names are filled with spaces, not zeros.
DataHeader Layout::NewHeader(uint32_t time, uint32_t date) const {
  DataHeader h;
  h.signature = kSignature;
  h.attributes = decl.attributes;
  h.key_count = static_cast<uint8_t>(keys.size());
  h.field_count = static_cast<uint16_t>(fields.size());
  h.array_count = static_cast<uint16_t>(array_count);
  h.record_length = static_cast<uint16_t>(record_length);
  h.first_slot = first_slot;
  PutName(h.record_name.data(), "RECORD", h.record_name.size());
  PutName(h.memo_name.data(), "", h.memo_name.size());
  PutName(h.prefix.data(), decl.prefix, h.prefix.size());
  PutName(h.record_prefix.data(), "", h.record_prefix.size());
  h.time = time;
  h.date = date;
  return h;
}

int Layout::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string_view full = fields[i].full_name;
    // Skips the three prefix letters and the colon that Compile put in front. Case matters, and
    // the first match wins.
    if (full == name || full.substr(4) == name) return static_cast<int>(i);
  }
  return -1;
}

int Layout::KeyIndex(std::string_view name) const {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string_view full = keys[i].full_name;
    if (full == name || full.substr(4) == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Layout::NameWithExtension(std::string_view ext) const {
  std::string name = NormalizeDosName(decl.dos_name);
  std::size_t slash = name.find_last_of("\\/");
  std::size_t dot = name.rfind('.');
  // Cuts only a dot that follows the last separator: "DAT\TEMA.DAT" with "K01" becomes
  // "DAT\TEMA.K01".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  return name + "." + std::string(ext);
}

std::string Layout::KeyFileName(int k) const {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Counting starts at 1: k = 0 gives "K01", k = 9 gives "K0A" and k = 35 gives "K10".
  int n = k + 1;
  std::string ext = "K";
  ext += kDigits[(n / 36) % 36];
  ext += kDigits[n % 36];
  return NameWithExtension(ext);
}

}  // namespace files
