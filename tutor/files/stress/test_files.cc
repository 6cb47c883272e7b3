/*
 * Builds three file declarations, reads and writes fields of a record buffer by name, and audits
 * an open file through its own statements. The field helpers go through Field, which turns a name
 * into a place in the buffer. Audit first scans by record number and keeps a copy of each live
 * record. From those copies ValueOf and Empty work out what a key ought to hold, and the key's
 * scans and GETs are compared with that. The helpers and the statements share the file's one
 * record buffer, so a record must be loaded there before its key value can be computed.
 */
#include "tutor/files/stress/test_files.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>


namespace stress {

using files::FieldDecl;
using files::FileDecl;
using files::KeyDecl;
namespace fmt = files::format;

namespace {
constexpr uint16_t kAttrs = fmt::kAttrCreate | fmt::kAttrReclaim;
constexpr uint8_t kOpt = fmt::kKeyNocase;
constexpr uint8_t kOptDup = fmt::kKeyNocase | fmt::kKeyDup;

const files::FieldLayout& Field(const files::DataFile& f, std::string_view name) {
  int i = f.layout().FieldIndex(name);
  // A misspelt name throws here, so a negative index is never used to reach into the fields.
  if (i < 0) throw std::invalid_argument("no field " + std::string(name));
  return f.layout().fields[static_cast<size_t>(i)];
}
}  // namespace

FileDecl GrupDecl() {
  // The flags of GRUK lack kKeyDup, which is what makes the key unique. The data takes 4 + 15 = 19
  // bytes of the 24-byte slot.
  return {"GRU", "DAT\\GRUP.DAT", kAttrs,
          {{fmt::kLong, "KG", 4}, {fmt::kString, "GR", 15}},
          {{"GRUK", {"KG"}, kOpt}}};
}

FileDecl SostDecl() {
  return {"SOS", "DAT\\SOST.DAT", kAttrs,
          {{fmt::kLong, "KG", 4}, {fmt::kLong, "KC", 4}, {fmt::kString, "FIO", 40}},
          {{"SOSKG", {"KG", "KC"}, kOpt},
           {"S1", {"KG"}, kOptDup},
           {"SOSKC", {"KC"}, kOpt},
           {"SOSOR", {"KC", "FIO"}, kOptDup}}};
}

FileDecl RezrDecl() {
  // A fourth number in a field is its array dimension. The data takes 4 * 4 + 10 + 10 * 78 = 806
  // bytes, and the 811-byte slot has 5 more.
  return {"REZ", "DAT\\REZR.DAT", kAttrs,
          {{fmt::kLong, "KC", 4}, {fmt::kLong, "DATA", 4}, {fmt::kLong, "KU", 4},
           {fmt::kLong, "KZ", 4}, {fmt::kByte, "REZ", 1, 10}, {fmt::kString, "PR1", 78, 10}},
          {{"UZK", {"KC", "KU", "KZ"}, kOptDup},
           {"UZK1", {"KC", "KU"}, kOptDup},
           {"UKK", {"KU"}, kOptDup},
           {"KCK", {"KC"}, kOptDup}}};
}

int32_t Long(const files::DataFile& f, std::string_view field) {
  const uint8_t* p = f.record() + Field(f, field).offset;
  // The value is put together byte by byte, lowest first, so the alignment of the field and the
  // byte order of the host do not matter. Bytes 01 02 00 00 give 1 + 2 * 256 = 513.
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

void SetLong(files::DataFile& f, std::string_view field, int32_t v) {
  uint8_t* p = f.record() + Field(f, field).offset;
  // Shifting an unsigned copy keeps negative values well defined: -1 is stored as four FF bytes.
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

std::string Str(const files::DataFile& f, std::string_view field) {
  const auto& fl = Field(f, field);
  // total_length spans a whole array, so PR1 comes back as one string of 10 * 78 = 780 characters.
  return std::string(reinterpret_cast<const char*>(f.record() + fl.offset), fl.total_length);
}

void SetStr(files::DataFile& f, std::string_view field, std::string_view text) {
  const auto& fl = Field(f, field);
  std::string s(text.substr(0, fl.total_length));
  s.resize(fl.total_length, ' ');
  std::copy(s.begin(), s.end(), f.record() + fl.offset);
}

std::string RecordBytes(const files::DataFile& f) {
  return std::string(reinterpret_cast<const char*>(f.record()), f.record_size());
}

namespace {

// The key value of the buffer, in the key's own encoding: what the key
// orders by.
std::string ValueOf(files::DataFile& f, int k) {
  // Joins the components in key order into one string, so that comparing two such strings as
  // unsigned bytes gives the order of the key.
  const files::KeyLayout& key = f.layout().keys[static_cast<size_t>(k)];
  std::string v;
  for (const auto& c : key.components) {
    std::string part(reinterpret_cast<const char*>(f.record() + c.offset), c.length);
    if (c.type == fmt::kLong) {
      // big-endian with the top bit inverted
      std::string b(4, '\0');
      // Reversing the bytes puts the highest first, and flipping the sign bit puts negative
      // numbers below positive ones. 1 becomes 80 00 00 01 and -1 becomes 7F FF FF FF, which
      // compares lower.
      for (int i = 0; i < 4; ++i) b[i] = part[3 - i];
      b[0] = static_cast<char>(b[0] ^ 0x80);
      part = b;
    } else if (c.type == fmt::kString && key.nocase()) {
      // Only the letters a to z are folded; other bytes, those above 127 included, keep their
      // value.
      for (char& ch : part)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    v += part;
  }
  return v;
}

bool Empty(files::DataFile& f, int k) {
  const files::KeyLayout& key = f.layout().keys[static_cast<size_t>(k)];
  for (const auto& c : key.components)
    for (int i = 0; i < c.length; ++i) {
      // One byte that is not blank is enough to give the key a value. A zero byte is empty in any
      // type, a space only in a string: a LONG made of four space bytes still counts as a value.
      uint8_t b = f.record()[c.offset + i];
      if (b != 0 && !(c.type == fmt::kString && b == ' ')) return false;
    }
  return true;
}

}  // namespace

std::vector<std::string> Audit(files::DataFile& f) {
  std::vector<std::string> bad;
  auto say = [&](const std::string& s) {
    // The list stops at 50 lines, so a badly damaged file cannot flood the output.
    if (bad.size() < 50) bad.push_back(files::NAME(f) + ": " + s);
  };
  uint32_t records = files::RECORDS(f);
  // Record-number order: every live record once, ascending.
  std::map<uint32_t, std::string> live;  // record number -> data
  files::SET(f);
  uint32_t last = 0;
  // The guard allows records + 2 steps: the expected records, the NEXT that fails at the end, and
  // one spare. A scan that runs in circles therefore ends, and surplus records still show in the
  // count.
  for (uint32_t guard = 0; guard <= records + 1; ++guard) {
    files::NEXT(f);
    if (files::ERRORCODE() != 0) break;
    uint32_t n = files::POINTER(f);
    if (n <= last) say("record order goes back from " + std::to_string(last) + " to " + std::to_string(n));
    last = n;
    // A number met twice overwrites its copy, so the map then counts fewer records than there were
    // steps.
    live[n] = RecordBytes(f);
  }
  if (live.size() != records)
    say("RECORDS() gives " + std::to_string(records) + ", the record scan meets " +
        std::to_string(live.size()));

  for (int k = 0; k < static_cast<int>(f.layout().keys.size()); ++k) {
    const auto& kl = f.layout().keys[static_cast<size_t>(k)];
    files::Key key(f, kl.full_name);
    // What the key must hold, from the records.
    std::set<std::pair<std::string, uint32_t>> want;
    for (auto& [n, data] : live) {
      // ValueOf and Empty read the buffer, so each saved record is put back there first. A record
      // whose key parts are all empty is expected to have no entry.
      std::copy(data.begin(), data.end(), f.record());
      if (!Empty(f, k)) want.insert({ValueOf(f, k), n});
    }
    std::vector<std::pair<std::string, uint32_t>> fwd, back;
    files::SET(key);
    // This scan is bounded by the live records for the same reason as above, and an entry too many
    // is still collected.
    for (size_t guard = 0; guard <= live.size() + 1; ++guard) {
      files::NEXT(f);
      if (files::ERRORCODE() != 0) break;
      fwd.push_back({ValueOf(f, k), files::POINTER(f)});
    }
    files::SET(key);
    for (size_t guard = 0; guard <= live.size() + 1; ++guard) {
      files::PREVIOUS(f);
      if (files::ERRORCODE() != 0) break;
      back.push_back({ValueOf(f, k), files::POINTER(f)});
    }
    // After the reversal both lists must be equal, including the order of records that share a
    // value.
    std::reverse(back.begin(), back.end());
    if (fwd != back) say(kl.full_name + ": the scans forwards and backwards differ");
    // Pairs compare by value first and then by record number, so duplicates must also stand in
    // ascending record order.
    if (!std::is_sorted(fwd.begin(), fwd.end())) say(kl.full_name + ": entries out of order");
    std::set<std::pair<std::string, uint32_t>> got(fwd.begin(), fwd.end());
    if (got.size() != fwd.size()) say(kl.full_name + ": an entry appears twice");
    for (const auto& e : want)
      if (!got.count(e)) say(kl.full_name + ": record " + std::to_string(e.second) + " has no entry");
    // This catches an entry for a deleted record as well as one whose buffer value differs from
    // that in the record scan.
    for (const auto& e : got)
      if (!want.count(e)) say(kl.full_name + ": entry for record " + std::to_string(e.second) +
                              " does not match a live record");
    // Equal values stand side by side in an ordered scan, so comparing neighbours is enough.
    if (!kl.dup())
      for (size_t i = 1; i < fwd.size(); ++i)
        if (fwd[i].first == fwd[i - 1].first)
          say(kl.full_name + ": unique value repeated by records " +
              std::to_string(fwd[i - 1].second) + " and " + std::to_string(fwd[i].second));
    // GET by key finds each value at its lowest record number.
    std::map<std::string, uint32_t> lowest;
    // The set is sorted by value and then number, and emplace keeps the first entry it gets. With
    // records 2 and 4 under one value, 2 is kept.
    for (const auto& e : want) lowest.emplace(e.first, e.second);
    for (const auto& [value, n] : lowest) {
      const std::string& data = live[n];
      std::copy(data.begin(), data.end(), f.record());
      // GET takes the value it looks for from the buffer, which is why the record was copied there
      // just before.
      files::GET(f, key);
      if (files::ERRORCODE() != 0 || files::POINTER(f) != n)
        say(kl.full_name + ": GET by key misses record " + std::to_string(n));
    }
  }
  return bad;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace stress
