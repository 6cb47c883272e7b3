// OPEN, SHARE, CLOSE, CREATE and NAME, and the opening checks.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "tutor/files/detail/access.h"
#include "tutor/files/detail/file_state.h"
#include "tutor/files/detail/header_lock.h"
#include "tutor/files/detail/stamp.h"
#include "tutor/files/statements.h"

namespace files {

using namespace format;
using namespace detail;

namespace {

// 0, or 45 for a name DOS cannot take, or 66 for an extension the layer
// keeps for its own files (key files, the build report, the work file).
int CheckName(const std::string& name) {
  std::size_t start = 0;
  std::string base_name;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '\\' && name[i] != '/') continue;
    std::string part = name.substr(start, i - start);
    start = i + 1;
    if (part.empty()) {
      if (i == name.size()) return kInvalidName;
      continue;
    }
    if (part == "." || part == "..") continue;
    std::size_t dot = part.find('.');
    std::string base = part.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : part.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return kInvalidName;
    for (char c : part) {
      auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || std::strchr("\"*+,:;<=>?[]|", c)) return kInvalidName;
    }
    base_name = part;
  }
  std::size_t dot = base_name.find('.');
  std::string ext = dot == std::string::npos ? "" : base_name.substr(dot + 1);
  auto base36 = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
  if (ext == "BLD" || ext == "KTP") return kInvalidExtension;
  if (ext.size() == 3 && ext[0] == '$' && base36(ext[1]) && base36(ext[2])) return kInvalidExtension;  // a key file being built
  if (ext.size() == 3 && (ext[0] == 'K' || ext[0] == 'I') && base36(ext[1]) && base36(ext[2])) return kInvalidExtension;
  return 0;
}

[[noreturn]] void HaltOpen(DataFile& f, const std::string& subject, int code) {
  // The DOS error is fetched before the files are closed, so that closing them cannot replace the
  // one to be reported.
  int dos = pc::LastDosError();
  CloseFiles(f);
  HaltWith(subject, code, dos);
}

int Fail(DataFile& f, int code) {
  // Closing here lets every failed check leave the object fully closed, whatever had been opened
  // by then.
  CloseFiles(f);
  return code;
}

// Steps 4 and 5: the header and the descriptors against the declaration.
// Returns 0 or a code to post; halts on 36, 47, 38 and 42.
int CheckDataFile(DataFile& f) {
  FileState& fs = State(f);
  const Layout& l = f.layout();
  uint8_t bytes[kHeaderSize];
  std::size_t got = 0;
  if (int e = fs.dat.ReadAt(0, bytes, sizeof bytes, &got)) HaltOpen(f, fs.dat.path() + " :" + std::to_string(e), e);
  if (got < sizeof bytes || Get16(bytes + kOffSignature) != kSignature) HaltOpen(f, fs.dat.path(), kInvalidDataFile);
  const DataHeader h = DataHeader::DecodeFrom(bytes);
  uint16_t attr = h.attributes;
  uint16_t want = l.decl.attributes;
  if ((attr & (kAttrOwner | kAttrEncrypt)) != (want & (kAttrOwner | kAttrEncrypt))) HaltOpen(f, fs.dat.path(), kInvalidRecordDecl);
  if (attr & kAttrRefuse) return Fail(f, kFileMismatch);
  const uint16_t compared = kAttrOwner | kAttrEncrypt | kAttrMemo | kAttrReclaim;
  if (h.record_length != l.record_length || h.key_count != l.keys.size() ||
      (attr & compared) != (want & compared))
    HaltOpen(f, fs.dat.path(), kInvalidRecordDecl);
  fs.hdr = h;
  uint64_t off = kHeaderSize;
  std::size_t field_bytes = std::size_t{h.field_count} * kFieldDescSize;
  std::vector<uint8_t> buf(field_bytes);
  if (int e = fs.dat.ReadAt(off, buf.data(), field_bytes, &got)) HaltOpen(f, fs.dat.path() + " :" + std::to_string(e), e);
  if (got < field_bytes) HaltOpen(f, fs.dat.path(), kInvalidRecordDecl);
  off += field_bytes;
  for (std::size_t k = 0; k < l.keys.size(); ++k) {
    uint8_t kd[kKeyDescSize];
    if (int e = fs.dat.ReadAt(off, kd, sizeof kd, &got)) HaltOpen(f, fs.dat.path() + " :" + std::to_string(e), e);
    if (got < sizeof kd) HaltOpen(f, fs.dat.path(), kInvalidKeyFile);
    std::size_t comp_bytes = std::size_t{kd[0]} * kComponentSize;
    buf.resize(comp_bytes);
    if (int e = fs.dat.ReadAt(off + sizeof kd, buf.data(), comp_bytes, &got)) HaltOpen(f, fs.dat.path() + " :" + std::to_string(e), e);
    if (got < comp_bytes) HaltOpen(f, fs.dat.path(), kInvalidKeyFile);
    off += sizeof kd + comp_bytes;
    const KeyLayout& key = l.keys[k];
    if (kd[18] != key.length || (kd[17] & kKeyCheckedBits) != (key.flags & kKeyCheckedBits))
      HaltOpen(f, pc::HostPath(l.KeyFileName(static_cast<int>(k))), kInvalidKeyDecl);
  }
  // The pictures (a count, then that many bytes) and the arrays (6 bytes
  // and 4 per pair) end the descriptor area, and record 1 follows it: an
  // offset of record 1 elsewhere would read descriptors as records.
  for (uint16_t i = 0; i < h.picture_count; ++i) {
    uint8_t c[2];
    if (int e = fs.dat.ReadAt(off, c, sizeof c, &got)) HaltOpen(f, fs.dat.path() + " :" + std::to_string(e), e);
    if (got < sizeof c) HaltOpen(f, fs.dat.path(), kInvalidDataFile);
    off += sizeof c + Get16(c);
  }
  for (uint16_t i = 0; i < h.array_count; ++i) {
    uint8_t a[4];
    if (int e = fs.dat.ReadAt(off, a, sizeof a, &got)) HaltOpen(f, fs.dat.path() + " :" + std::to_string(e), e);
    if (got < sizeof a) HaltOpen(f, fs.dat.path(), kInvalidDataFile);
    off += kArrayDescBase + uint64_t{kArrayPairSize} * Get16(a + 2);
  }
  if (fs.hdr.first_slot != off) HaltOpen(f, fs.dat.path(), kInvalidDataFile);
  return 0;
}

// The header's counts against the file's length, read under the header
// lock (a statement of another workstation writes them there): the slots
// must lie in the file, which may be longer by what an ADD cut off after
// its slot leaves (part of a slot or one slot), or by any amount when
// every count is 0 (an EMPTY cut off before it cut the file: the next ADD
// that appends finishes the cut); the deleted count, the chain head and
// the highest and lowest live record must name slots. A slot count too
// small would let ADD write over a record, one too big would write far
// beyond the file, a deleted count too big would hide every record.
void CheckCounts(DataFile& f) {
  FileState& fs = State(f);
  uint64_t size = 0;
  if (int e = fs.dat.Size(&size)) HaltOpen(f, fs.dat.path() + " :" + std::to_string(e), e);
  const uint64_t first = fs.hdr.first_slot;
  if (!SlotsFit(f, size) && !(CountsZero(f) && size >= first)) HaltOpen(f, fs.dat.path(), kInvalidDataFile);
  for (uint32_t n : {fs.hdr.deleted, fs.hdr.chain_head, fs.hdr.highest, fs.hdr.lowest})
    if (n > fs.hdr.slots) HaltOpen(f, fs.dat.path(), kInvalidDataFile);
}

}  // namespace

// Step 6: the key files.
namespace {
int OpenEachKeyFile(DataFile& f, pc::DosShare share);
}  // namespace

// The key headers are read under the header lock, and the header read
// again under it. A statement of another workstation holds that lock while
// its changing mark is set (KeyWrites), so a mark seen here was left by a
// writer that was cut off: the keys are rebuilt here and now, and the file
// opens (on a file opened for reading only, 46 asks for BUILD). A key file
// cut short must be rebuilt exactly as a missing one (46).
int detail::OpenKeyFiles(DataFile& f, pc::DosShare share) {
  FileState& fs = State(f);
  const bool lock = !HeaderLockHeld(f);
  if (lock) TakeHeaderLock(f);  // closing the data file on a failure drops it
  int c = 0;
  try {
    ReadHeader(f);
    CheckCounts(f);
    c = OpenEachKeyFile(f, share);
  } catch (...) {
    CloseFiles(f);  // a halt leaves nothing open (and the lock goes with it)
    throw;
  }
  if (lock && fs.dat.is_open()) DropHeaderLock(f);
  return c;
}

namespace {

int OpenEachKeyFile(DataFile& f, pc::DosShare share) {
  FileState& fs = State(f);
  const Layout& l = f.layout();
  pc::DosAccess access = fs.read_only ? pc::DosAccess::kRead : pc::DosAccess::kReadWrite;
  bool marked = false;
  for (std::size_t k = 0; k < l.keys.size(); ++k) {
    auto key = std::make_unique<KeyFile>(l.keys[k]);
    std::string name = l.KeyFileName(static_cast<int>(k));
    int e = key->Open(name, access, share);
    if (e == pc::dos_error::kFileNotFound) return Fail(f, kRebuildKeys);
    if (e) return Fail(f, e);
    int c = key->LoadHeader();
    if (c == kInvalidKeyDecl) HaltOpen(f, key->path(), kInvalidKeyDecl);
    if (c == 0 && key->mark()) {
      if (fs.read_only) return Fail(f, kRebuildKeys);
      marked = true;  // rebuilt below, whatever its nodes hold
    } else if (c == 0) {
      c = key->CheckLength();
    }
    if (c) return Fail(f, c);
    fs.keys.push_back(std::move(key));
  }
  fs.key_generation.assign(fs.keys.size(), fs.generation);
  if (marked) RepairKeys(f);
  for (auto& kf : fs.keys) kf->Node(kf->header().root);  // halts with 38 when the root cannot be read
  return 0;
}

}  // namespace

namespace detail {

void CloseFiles(DataFile& f) {
  FileState& fs = State(f);
  UnregisterSharedFile(f);
  for (auto& k : fs.keys) k->Close();
  fs.keys.clear();
  fs.key_generation.clear();
  fs.dat.Close();  // drops the header lock if it was held
  fs.lock_state.store(FileState::kLockFree);
  fs.lock_yield.store(false);
  fs.ahead_count = 0;
  fs.last_slot_read = 0;
  fs.mode = FileState::Mode::kClosed;
  fs.read_only = false;
  UnregisterOpenFile(&f);
}

int OpenFile(DataFile& f, bool shared, bool with_keys) {
  FileState& fs = State(f);
  if (f.is_open()) return kAlreadyOpen;
  std::string name = NormalizeDosName(f.layout().decl.dos_name);
  if (int c = CheckName(name)) return c;
  pc::DosShare share = shared ? pc::DosShare::kDenyNone : pc::DosShare::kDenyWrite;
  fs.read_only = false;
  int e = fs.dat.Open(name, pc::DosAccess::kReadWrite, share);
  if (e) {
    int again = fs.dat.Open(name, pc::DosAccess::kRead, share);
    if (again) return Fail(f, again);
    fs.read_only = true;
  }
  bool read_only = fs.read_only;
  if (int c = CheckDataFile(f)) return c;
  if (with_keys)
    if (int c = OpenKeyFiles(f, share)) return c;
  fs.read_only = read_only;
  uint16_t attr = fs.hdr.attributes;
  uint16_t fixed = static_cast<uint16_t>((attr & ~kAttrCreate) | (f.layout().decl.attributes & kAttrCreate));
  if (!shared) fixed = static_cast<uint16_t>(fixed & ~kAttrLocked);  // OPEN clears it at once
  if (fixed != attr && !fs.read_only) {
    fs.hdr.attributes = fixed;
    WriteHeader(f);
  }
  fs.mode = shared ? FileState::Mode::kShared : FileState::Mode::kOpen;
  if (shared) RegisterSharedFile(f);
  ++fs.generation;
  fs.key_generation.assign(fs.keys.size(), fs.generation);
  for (auto& k : fs.keys) k->SetCacheLimit(fs.cache_limit_default);
  fs.current = 0;
  fs.current_status = 0;
  fs.seq_key = -1;
  fs.seq_mode = FileState::SeqMode::kStart;
  fs.eof = fs.bof = false;
  fs.arm = FileState::Arm::kNone;
  fs.held = 0;
  RegisterOpenFile(&f, fs.dat.path());
  return fs.read_only ? kReadOnly : 0;
}

}  // namespace detail

void OPEN(DataFile& f) { Post(OpenFile(f, false, true)); }

void SHARE(DataFile& f) { Post(OpenFile(f, true, true)); }

void CLOSE(DataFile& f) {
  FileState& fs = State(f);
  if (!f.is_open()) {
    Post(kNotOpen);
    return;
  }
  Post(0);
  if (fs.held) {
    Statement st(f);
    EndOwnHold(f);
  }
  for (auto& k : fs.keys) k->Flush();
  CloseFiles(f);
  fs.current = 0;
}

namespace {

// The files a CREATE makes under names of their own, removed again unless
// all of them were put in place.
struct Unfinished {
  std::vector<std::string> names;
  ~Unfinished() {
    for (const std::string& n : names) pc::DosRemove(n);
  }
};

// Renames a complete file into place; halts when the rename fails.
void PutInPlace(const std::string& built, const std::string& dos_name) {
  const std::string target = pc::HostPath(dos_name);
  if (std::rename(pc::HostPath(built).c_str(), target.c_str()) != 0)
    HaltIo(target, pc::DosErrorFromErrno(errno, pc::DosOp::kWrite));
}

}  // namespace

// The data file and its key files are each made complete and flushed under
// a name of their own (BuildingName) with the mode of the file they
// replace, or of the directory, and only then renamed into place, the data
// file last: a CREATE cut off anywhere (a full disk, a kill) leaves no data
// file, and the next start creates it; never a file cut short.
void CREATE(DataFile& f) {
  const Layout& l = f.layout();
  if (!(l.decl.attributes & kAttrCreate)) {
    Post(kNoCreate);
    return;
  }
  std::string name = NormalizeDosName(l.decl.dos_name);
  if (int c = CheckName(name)) {
    Post(c);
    return;
  }
  if (f.is_open()) CloseFiles(f);
  const std::string target = pc::HostPath(name);
  // A file of the name is replaced, but not while another open has it: it
  // stays open here, denying writes, until its name is removed.
  pc::DosFile old;
  if (pc::DosExists(name)) {
    if (int e = old.Open(name, pc::DosAccess::kReadWrite, pc::DosShare::kDenyWrite)) {
      Post(e);
      return;
    }
  }
  Unfinished made;
  const std::string dat_name = BuildingName(name);
  pc::DosRemove(dat_name);  // left by a CREATE that was cut off
  pc::DosFile dat;
  made.names.push_back(dat_name);
  if (int e = dat.Create(dat_name, pc::DosShare::kDenyWrite, target)) {
    Post(e);
    return;
  }
  std::vector<uint8_t> bytes(l.first_slot);
  uint32_t time = 0, date = 0;
  NextStamp(&time, &date);
  l.NewHeader(time, date).EncodeTo(bytes.data());
  std::vector<uint8_t> desc = l.Descriptors();
  std::memcpy(bytes.data() + kHeaderSize, desc.data(), desc.size());
  if (int e = dat.WriteAt(0, bytes.data(), bytes.size())) HaltIo(target, e);
  if (int e = dat.Commit()) HaltIo(target, e);
  std::vector<std::pair<std::string, std::string>> keys;  // built, final
  for (std::size_t k = 0; k < l.keys.size(); ++k) {
    if (l.keys[k].flags & kKeyIndex) continue;  // an INDEX is built only on request
    const std::string key_name = l.KeyFileName(static_cast<int>(k));
    const std::string building = BuildingName(key_name);
    pc::DosRemove(building);
    KeyFile key(l.keys[k]);
    made.names.push_back(building);
    if (int e = key.Create(building, pc::DosShare::kDenyWrite, target)) {
      Post(e);
      return;
    }
    if (int e = key.file().Commit()) HaltIo(pc::HostPath(key_name), e);
    keys.emplace_back(building, key_name);
  }
  dat.Close();
  if (old.is_open()) {
    pc::DosRemove(name);  // from here on the files are missing, never mixed
    old.Close();
  }
  for (const auto& [built, key_name] : keys) PutInPlace(built, key_name);
  PutInPlace(dat_name, name);
  made.names.clear();
  Post(OpenFile(f, false, true));
}

std::string NAME(const DataFile& f) {
  const FileState& fs = State(f);
  return f.is_open() ? fs.dat.path() : f.layout().decl.dos_name;
}

}  // namespace files
