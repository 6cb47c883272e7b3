#include "material/install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

#include "material/in_directory.h"
#include "pc/cp866.h"
#include "pc/dos_file.h"
#include "tutor/data/files.h"
#include "tutor/files/check.h"
#include "tutor/files/errors.h"

namespace material {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStageDir = "KVMAT.NEW";
constexpr const char* kReady = "READY";
constexpr const char* kLock = "LOCK";

std::function<void()> g_step;
void Step() {
  if (g_step) g_step();
}

std::array<files::DataFile*, 6> CatalogueFiles() {
  return {&data::TEM, &data::PTE, &data::UPR, &data::ZAD, &data::PRA, &data::ZAG};
}
std::array<files::DataFile*, 4> SchoolFiles() {
  return {&data::GRU, &data::SOS, &data::REZ, &data::REE};
}

// "DAT\TEMA.K01" -> "TEMA.K01".
std::string BaseName(const std::string& dos_name) {
  return dos_name.substr(dos_name.rfind('\\') + 1);
}
std::string BaseName(const files::DataFile* f) { return BaseName(f->layout().decl.dos_name); }

// Every file of the catalogue, each data file after its key files.
std::vector<std::string> CatalogueNames() {
  std::vector<std::string> out;
  for (const files::DataFile* f : CatalogueFiles()) {
    const files::Layout& l = f->layout();
    for (int k = 0; k < static_cast<int>(l.keys.size()); ++k) out.push_back(BaseName(l.KeyFileName(k)));
    out.push_back(BaseName(f));
  }
  return out;
}

// The file `name` of `dir` as it is spelled there (kv finds DOS names in
// any letter case), or dir/name when there is none.
fs::path InDir(const fs::path& dir, const std::string& name) {
  return pc::HostPath((dir / name).string());
}

std::string DosText(int code) { return std::string(pc::DosErrorText(code)); }

bool SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot
  ::close(fd);
  return ok;
}

// Copies one file through the DOS file services and flushes it.
bool CopyFile(const fs::path& from, const fs::path& to, std::string* error) {
  pc::DosFile in, out;
  if (int e = in.Open(from.string(), pc::DosAccess::kRead, pc::DosShare::kDenyNone)) {
    *error = "cannot read " + from.string() + ": " + DosText(e);
    return false;
  }
  if (int e = out.Create(to.string(), pc::DosShare::kDenyNone)) {
    *error = "cannot write " + to.string() + ": " + DosText(e);
    return false;
  }
  std::vector<char> buf(64 * 1024);
  for (uint64_t off = 0;;) {
    std::size_t got = 0;
    if (int e = in.ReadAt(off, buf.data(), buf.size(), &got)) {
      *error = "cannot read " + from.string() + ": " + DosText(e);
      return false;
    }
    if (got == 0) break;
    if (int e = out.WriteAt(off, buf.data(), got)) {
      *error = "cannot write " + to.string() + ": " + DosText(e);
      return false;
    }
    off += got;
  }
  if (int e = out.Commit()) {
    *error = "cannot write " + to.string() + ": " + DosText(e);
    return false;
  }
  return true;
}

bool Flush(const fs::path& file, std::string* error) {
  pc::DosFile f;
  int e = f.Open(file.string(), pc::DosAccess::kReadWrite, pc::DosShare::kDenyNone);
  if (e == 0) e = f.Commit();
  if (e) *error = "cannot write " + file.string() + ": " + DosText(e);
  return e == 0;
}

// One update at a time on a data directory: an exclusive lock on
// KVMAT.NEW/LOCK, held until the stage directory is gone.
class UpdateLock {
 public:
  bool Take(const fs::path& stage, std::string* error) {
    std::error_code ec;
    fs::create_directory(stage, ec);
    if (ec) {
      *error = "cannot make " + stage.string() + ": " + ec.message();
      return false;
    }
    if (int e = file_.Create((stage / kLock).string(), pc::DosShare::kDenyNone)) {
      *error = "cannot write " + (stage / kLock).string() + ": " + DosText(e);
      return false;
    }
    if (file_.TryLock(0, 1) != 0) {
      busy_ = true;
      *error = "another kvmat is updating the catalogue of " + stage.parent_path().string();
      return false;
    }
    return true;
  }
  bool busy() const { return busy_; }

 private:
  pc::DosFile file_;
  bool busy_ = false;
};

// Opens every data file of DAT deny-write and keeps it so: refused while a
// kv has one open (it holds its files with sharing locks), and no kv can
// open them until the update ends. The school's files are never renamed,
// so their holds keep every kv out even after the catalogue files moved.
class Holds {
 public:
  bool Take(const fs::path& dat, InstallResult* r) {
    for (const files::DataFile* f : CatalogueFiles()) Hold(InDir(dat, BaseName(f)), r);
    for (const files::DataFile* f : SchoolFiles()) Hold(InDir(dat, BaseName(f)), r);
    return r->error.empty();
  }

 private:
  void Hold(const fs::path& path, InstallResult* r) {
    if (!r->error.empty() || !fs::exists(path)) return;
    pc::DosFile f;
    int e = f.Open(path.string(), pc::DosAccess::kRead, pc::DosShare::kDenyWrite);
    if (e == 0) {
      held_.push_back(std::move(f));
      return;
    }
    pc::DosFile probe;
    if (probe.Open(path.string(), pc::DosAccess::kRead, pc::DosShare::kDenyNone) == 0 &&
        (probe.OtherHoldsLock(pc::DosFile::kWriterByte) ||
         probe.OtherHoldsLock(pc::DosFile::kDenyWriteByte))) {
      r->in_use = true;
      r->error = "cannot update the catalogue while kv has the data directory open (" +
                 path.string() + " is in use); end kv on every workstation and run it again";
    } else {
      r->error = "cannot open " + path.string() + ": " + DosText(e);
    }
  }

  std::vector<pc::DosFile> held_;
};

// The (exercise, task) pairs the stored results name; empty when there is
// no REZR.DAT. Read by SHARE, as kv reads it (which changes nothing in a
// file kv made), before the holds are taken, which would refuse it.
struct StoredResults {
  std::map<std::pair<int32_t, int32_t>, int> count;  // (KU, KZ) -> results
  std::string notice;                                  // why none were read
};

// Runs `read` on every record of `f`, shared in `dir` (the directory that
// holds DAT); "" or why the file could not be read.
template <typename Read>
std::string ForEachRecord(const fs::path& dir, files::DataFile& f, Read read) {
  InDirectory here(dir);
  if (!here.ok()) return "cannot enter " + dir.string();
  try {
    files::SHARE(f);
    int code = files::ERRORCODE();
    if (code == 2) return "";
    if (code != 0 && code != 67) {
      files::CLOSE(f);
      return files::NAME(f) + ": " + pc::FromCp866(files::ERROR());
    }
    files::SET(f);
    for (files::NEXT(f); files::ERRORCODE() == 0; files::NEXT(f)) read();
    files::CLOSE(f);
  } catch (const files::Halt& h) {
    files::CLOSE(f);
    return h.lines.empty() ? "the data-file layer stopped" : h.lines.front();
  }
  return "";
}

StoredResults ReadResults(const fs::path& dat) {
  StoredResults out;
  out.notice = ForEachRecord(dat.parent_path(), data::REZ, [&] {
    ++out.count[{data::REZ.KU.get(), data::REZ.KZ.get()}];
  });
  return out;
}

// Results whose exercise or task the staged catalogue lacks.
std::vector<std::string> OrphanedResults(const StoredResults& stored, const fs::path& stage,
                                         std::string* error) {
  std::set<int32_t> exercises;
  std::set<std::pair<int32_t, int32_t>> tasks;
  *error = ForEachRecord(stage, data::UPR, [&] { exercises.insert(data::UPR.KU.get()); });
  if (error->empty())
    *error = ForEachRecord(stage, data::ZAD, [&] { tasks.insert({data::ZAD.KU.get(), data::ZAD.KZ.get()}); });
  std::map<int32_t, int> lost_exercises;
  std::vector<std::string> out;
  for (const auto& [key, n] : stored.count) {
    if (!exercises.count(key.first)) {
      lost_exercises[key.first] += n;
    } else if (!tasks.count(key)) {
      out.push_back(std::to_string(n) + " stored result" + (n == 1 ? "" : "s") +
                    " of exercise " + std::to_string(key.first) + (n == 1 ? " names" : " name") +
                    " task " +
                    std::to_string(key.second) + ", which the new catalogue does not have");
    }
  }
  for (const auto& [ku, n] : lost_exercises)
    out.insert(out.begin(), std::to_string(n) + " stored result" + (n == 1 ? "" : "s") +
                                (n == 1 ? " names" : " name") + " exercise " + std::to_string(ku) +
                                ", which the new catalogue does not have");
  return out;
}

// The staged files are all there, flushed, and each data file and its keys
// pass the full check.
bool VerifyStaged(const fs::path& stage, std::string* error) {
  const fs::path staged_dat = stage / "DAT";
  for (const std::string& name : CatalogueNames()) {
    if (!fs::exists(staged_dat / name)) {
      *error = "the new catalogue lacks " + name;
      return false;
    }
    if (!Flush(staged_dat / name, error)) return false;
    Step();
  }
  InDirectory here(stage);
  for (const files::DataFile* f : CatalogueFiles()) {
    std::vector<std::string> problems = files::CheckFiles(f->layout());
    if (!problems.empty()) {
      *error = "the new " + BaseName(f) + " is damaged: " + problems.front();
      return false;
    }
  }
  if (!SyncDirectory(staged_dat)) {
    *error = "cannot flush " + staged_dat.string();
    return false;
  }
  return true;
}

// The commit point: READY names every file to move.
bool WriteReady(const fs::path& stage, std::string* error) {
  std::string list;
  for (const std::string& name : CatalogueNames()) list += name + "\n";
  const fs::path tmp = stage / "READY.TMP";
  pc::DosFile f;
  int e = f.Create(tmp.string(), pc::DosShare::kDenyNone);
  if (e == 0) e = f.WriteAt(0, list.data(), list.size());
  if (e == 0) e = f.Commit();
  f.Close();
  if (e == 0 && std::rename(tmp.c_str(), (stage / kReady).c_str()) != 0)
    e = pc::DosErrorFromErrno(errno, pc::DosOp::kWrite);
  if (e == 0 && !SyncDirectory(stage)) e = pc::dos_error::kWriteFault;
  if (e) *error = "cannot write " + (stage / kReady).string() + ": " + DosText(e);
  return e == 0;
}

// Gives `staged` the mode and group by the data directory's one rule: those
// of the file it replaces, else of the data file it belongs to (a key file
// that the old catalogue did not have), else of the directory. What this
// account may not change stays as the system made it.
void TakeModeAndGroup(const fs::path& dat, const fs::path& replaced, const fs::path& staged, const std::string& name) {
  const fs::path model = fs::exists(replaced) ? replaced : InDir(dat, name.substr(0, name.find('.')) + ".DAT");
  (void)pc::TakeModeOf(staged.string(), model.string());
}

// Moves every staged file named in READY over the old one (those already
// moved by a cut-off run are gone from the stage), then removes the stage.
bool MoveIntoPlace(const fs::path& dat, const fs::path& stage, std::string* error) {
  const fs::path staged_dat = stage / "DAT";
  for (const std::string& name : CatalogueNames()) {
    const fs::path staged = staged_dat / name;
    if (!fs::exists(staged)) continue;
    const fs::path target = InDir(dat, name);
    TakeModeAndGroup(dat, target, staged, name);
    if (std::rename(staged.c_str(), target.c_str()) != 0) {
      *error = "cannot move the new " + name + " into " + dat.string() + ": " +
               std::strerror(errno) + "; the update is half done: run kvmat resume " +
               dat.string();
      return false;
    }
    Step();
  }
  SyncDirectory(dat);
  return true;
}

bool Committed(const fs::path& stage) { return fs::exists(stage / kReady); }

// Empties the stage but keeps its lock.
void ClearStage(const fs::path& stage) {
  std::error_code ec;
  fs::remove(stage / kReady, ec);
  Step();
  fs::remove_all(stage / "DAT", ec);
  fs::remove(stage / "READY.TMP", ec);
}

void RemoveStage(const fs::path& stage) {
  ClearStage(stage);
  std::error_code ec;
  fs::remove_all(stage, ec);
  SyncDirectory(stage.parent_path());
}

// A halt of the data-file layer appends its report to a dump file in the
// current directory; during an update that is the stage, which goes with
// it (the report's lines reach the user in the error).
class DumpIntoStage {
 public:
  explicit DumpIntoStage(const fs::path& stage) : old_(files::DumpFileName()) {
    files::SetDumpFileName((stage / "KVDUMP.TXT").string());
  }
  ~DumpIntoStage() { files::SetDumpFileName(old_); }
  DumpIntoStage(const DumpIntoStage&) = delete;
  DumpIntoStage& operator=(const DumpIntoStage&) = delete;

 private:
  std::string old_;
};

bool CheckDat(const fs::path& dat, InstallResult* r) {
  if (dat.filename() != "DAT") {
    r->error = "the data directory must be named DAT: " + dat.string();
    return false;
  }
  if (!fs::is_directory(dat)) {
    r->error = dat.string() + ": no such directory";
    return false;
  }
  return true;
}

fs::path Normal(const fs::path& p) {
  fs::path out = fs::absolute(p).lexically_normal();
  return out.filename().empty() ? out.parent_path() : out;
}

}  // namespace

InstallResult InstallCatalogue(const fs::path& given, const StageCatalogue& stage_files) {
  InstallResult r;
  const fs::path dat = Normal(given);
  if (!CheckDat(dat, &r)) return r;
  const fs::path stage = dat / kStageDir;
  UpdateLock lock;
  if (!lock.Take(stage, &r.error)) {
    r.in_use = lock.busy();
    return r;
  }
  DumpIntoStage dump(stage);
  StoredResults stored = ReadResults(dat);
  Holds holds;
  if (!holds.Take(dat, &r)) {
    if (!Committed(stage)) RemoveStage(stage);
    return r;
  }
  // An earlier update cut off after its commit point is completed first.
  if (Committed(stage) && !MoveIntoPlace(dat, stage, &r.error)) return r;
  ClearStage(stage);

  std::error_code ec;
  fs::create_directory(stage / "DAT", ec);
  bool ok = !ec && stage_files(stage / "DAT", &r.error);
  if (ec) r.error = "cannot make " + (stage / "DAT").string() + ": " + ec.message();
  ok = ok && VerifyStaged(stage, &r.error);
  if (ok) {
    std::string why;
    r.warnings = OrphanedResults(stored, stage, &why);
    if (!stored.notice.empty()) why = stored.notice;
    if (!why.empty()) r.warnings.push_back("stored results not compared: " + why);
  }
  ok = ok && WriteReady(stage, &r.error);
  if (!ok) {
    if (!Committed(stage)) RemoveStage(stage);
    return r;
  }
  Step();
  if (!MoveIntoPlace(dat, stage, &r.error)) return r;
  RemoveStage(stage);
  r.ok = true;
  return r;
}

InstallResult ResumeInstall(const fs::path& given) {
  InstallResult r;
  const fs::path dat = Normal(given);
  if (!CheckDat(dat, &r)) return r;
  const fs::path stage = dat / kStageDir;
  if (!fs::exists(stage)) {
    r.ok = true;
    return r;
  }
  UpdateLock lock;
  if (!lock.Take(stage, &r.error)) {
    r.in_use = lock.busy();
    return r;
  }
  if (Committed(stage)) {
    Holds holds;
    if (!holds.Take(dat, &r)) return r;
    if (!MoveIntoPlace(dat, stage, &r.error)) return r;
  }
  RemoveStage(stage);
  r.ok = true;
  return r;
}

StageCatalogue CopyCatalogueFrom(const fs::path& from_dat) {
  return [from = Normal(from_dat)](const fs::path& staged_dat, std::string* error) {
    for (const std::string& name : CatalogueNames()) {
      if (!CopyFile(InDir(from, name), staged_dat / name, error)) return false;
    }
    return true;
  };
}

void SetInstallStepHook(std::function<void()> hook) { g_step = std::move(hook); }

}  // namespace material
