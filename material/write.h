// Writing the compiled catalogue into the data files of a DAT directory,
// through the data-file layer.
#pragma once

#include <filesystem>
#include <string>

#include "material/model.h"

namespace material {

// Creates TEMA, PTEMA, UPR, ZAD, PRAV and ZAGOLOVK (with their key files)
// anew in `dat_dir`, whose last component must be DAT, and adds every
// record. False with *error set when a file cannot be made.
bool WriteCatalogue(const Catalogue& cat, const std::filesystem::path& dat_dir,
                    std::string* error);

}  // namespace material
