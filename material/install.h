// Replacing the catalogue of a data directory as one step: the school's own
// files (GRUP, SOST, REZR, REZ1) are never touched, and a full disk, an I/O
// error or a kill at any point leaves the old catalogue or the new one.
//
// Layout while an update runs (inside the data directory DAT):
//   DAT/KVMAT.NEW/LOCK    an exclusive lock: one update at a time
//   DAT/KVMAT.NEW/DAT/    the new catalogue files, written and flushed
//   DAT/KVMAT.NEW/READY   the names to move, written once all are complete;
//                         from then on the update is rolled forward
// Without READY a cut-off update is discarded by the next one (or by
// ResumeInstall); with it the next one completes the renames first.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace material {

// Fills `staged_dat` (a directory named DAT, made already) with the six
// catalogue files and their key files. False with *error set on failure.
using StageCatalogue =
    std::function<bool(const std::filesystem::path& staged_dat, std::string* error)>;

struct InstallResult {
  bool ok = false;
  bool in_use = false;  // refused: a kv (or another update) has DAT open
  std::string error;
  // Stored results that name exercises or tasks the new catalogue lacks.
  std::vector<std::string> warnings;
};

// Puts the catalogue that `stage` writes in the place of the one in `dat`,
// refusing while any kv holds one of DAT's ten data files open. A replaced
// file keeps its mode and group.
InstallResult InstallCatalogue(const std::filesystem::path& dat, const StageCatalogue& stage);

// Completes an update cut off after READY, or discards one cut off before.
InstallResult ResumeInstall(const std::filesystem::path& dat);

// A StageCatalogue that copies the compiled catalogue files of `from_dat`.
StageCatalogue CopyCatalogueFrom(const std::filesystem::path& from_dat);

// For tests: called after each file staged, READY written and each rename.
void SetInstallStepHook(std::function<void()> hook);

}  // namespace material
