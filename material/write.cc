/*
 * Writes a compiled catalogue into the data files, one file per record list. WriteCatalogue
 * prepares the directory and enters its parent, then WriteAll runs WriteFile for one list after
 * another. The lambdas copy a record into the file's global record buffer, which ADD then stores,
 * so filling and adding must alternate.
 */
#include "material/write.h"

#include <unistd.h>

#include <array>
#include <system_error>

#include "material/in_directory.h"
#include "tutor/data/files.h"
#include "tutor/files/errors.h"

namespace material {
namespace {

// Reads the layer's current error code, so call it straight after the operation it judges.
bool Failed(const files::DataFile& f, const char* what, std::string* error) {
  int code = files::ERRORCODE();
  if (code == 0) return false;
  *error = std::string(what) + " " + files::NAME(f) + ": error " + std::to_string(code);
  return true;
}

// CREATE, one ADD per record (fill sets the buffer), CLOSE.
template <typename File, typename Records, typename Fill>
bool WriteFile(File& f, const Records& records, Fill fill, std::string* error) {
  files::CREATE(f);
  if (Failed(f, "cannot create", error)) return false;
  for (const auto& r : records) {
    // Without this, a field that fill leaves unset could carry over from the previous record.
    f.ClearRecord();
    fill(r);
    files::ADD(f);
    if (Failed(f, "cannot add to", error)) {
      // The ADD error is already in *error, so closing cannot change the message.
      files::CLOSE(f);
      return false;
    }
  }
  files::CLOSE(f);
  return !Failed(f, "cannot close", error);
}

bool WriteAll(const Catalogue& cat, std::string* error) {
  using namespace data;
  bool ok = WriteFile(TEM, cat.topics, [](const Topic& t) {
    TEM.KT = t.kt;
    TEM.TNAZ = t.tnaz;
  }, error);
  // Once ok is false the remaining calls are skipped, so *error keeps the first failure; files
  // written earlier stay on disk.
  ok = ok && WriteFile(PTE, cat.subtopics, [](const Subtopic& s) {
    PTE.KT = s.kt;
    PTE.KP = s.kp;
    PTE.PNAZ = s.pnaz;
  }, error);
  ok = ok && WriteFile(UPR, cat.exercises, [](const Exercise& e) {
    UPR.KP = e.kp;
    UPR.KU = e.ku;
    UPR.UNAZ = e.unaz;
    UPR.ZACH = e.zach;
  }, error);
  ok = ok && WriteFile(ZAD, cat.tasks, [](const Task& t) {
    ZAD.KU = t.ku;
    ZAD.KZ = t.kz;
    ZAD.VZ = t.vz;
    ZAD.NZAD = t.nzad;
    ZAD.PSCR = t.pscr;
    ZAD.PCTR = t.pctr;
    // The file's fields count from 1 and the arrays from 0: PCDM(1) takes pcdm[0].
    for (int i = 1; i <= 10; ++i) {
      ZAD.PCDM(i) = t.pcdm[i - 1];
      ZAD.CHV(i) = t.chv[i - 1];
      ZAD.CF(i) = t.cf[i - 1];
      ZAD.CB(i) = t.cb[i - 1];
    }
    for (int i = 1; i <= data::kMaxRules; ++i) ZAD.KPR(i) = t.kpr[i - 1];
  }, error);
  ok = ok && WriteFile(PRA, cat.rules, [](const RulePage& p) {
    PRA.KPR = p.kpr;
    for (int y = 1; y <= data::kRuleLines; ++y) {
      PRA.PRAVILO(y) = p.pravilo[y - 1];
      for (int x = 1; x <= data::kRuleWidth; ++x) {
        PRA.CF(y, x) = p.cf[y - 1][x - 1];
        PRA.CB(y, x) = p.cb[y - 1][x - 1];
      }
    }
  }, error);
  // An array of one lets the single titles record go through the same loop.
  const std::array<Titles, 1> titles{cat.titles};
  ok = ok && WriteFile(ZAG, titles, [](const Titles& t) {
    ZAG.KM = 1;
    for (int i = 1; i <= static_cast<int>(kTitleLines); ++i) ZAG.ZAGOL(i) = t.zagol[i - 1];
  }, error);
  return ok;
}

}  // namespace

bool WriteCatalogue(const Catalogue& cat, const std::filesystem::path& dat_dir,
                    std::string* error) {
  std::filesystem::path dir = std::filesystem::absolute(dat_dir).lexically_normal();
  // A trailing slash leaves an empty last component: /x/DAT/ becomes /x/DAT. The name test that
  // follows is case-sensitive.
  if (dir.filename().empty()) dir = dir.parent_path();
  if (dir.filename() != "DAT") {
    *error = "the output directory must be named DAT: " + dir.string();
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *error = "cannot make " + dir.string() + ": " + ec.message();
    return false;
  }
  InDirectory here(dir.parent_path());
  if (!here.ok()) {
    *error = "cannot enter " + dir.parent_path().string();
    return false;
  }
  // A Halt thrown by the layer ends here as an ordinary false, its lines joined into one message.
  try {
    return WriteAll(cat, error);
  } catch (const files::Halt& h) {
    *error = "the data-file layer stopped:";
    for (const std::string& line : h.lines) *error += " " + line;
    return false;
  }
}

}  // namespace material
