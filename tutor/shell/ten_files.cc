/*
 * Keeps the one list of data files that opening and closing both walk, and makes sure ZAG has a
 * record 1 to load.
 */
#include "tutor/shell/ten_files.h"

#include "pc/cp866.h"
#include "tutor/data/files.h"

namespace shell {

using namespace pc::literals;

TenFiles OpeningOrder() {
  return {&data::TEM, &data::PTE, &data::UPR, &data::ZAD, &data::PRA,
          &data::ZAG, &data::GRU, &data::SOS, &data::REZ, &data::REE};
}

files::DataFile& ZagFile() { return data::ZAG; }

void LoadTitleRecord() {
  data::ZagFile& zag = data::ZAG;
  if (files::RECORDS(zag) == 0) {
    zag.ClearRecord();
    zag.KM = 1;
    for (int line = 1; line <= 20; ++line) zag.ZAGOL(line) = "НЕ ВВЕДЕНО!!!"_cp;
    files::ADD(zag);
  }
  files::GET(zag, 1);
}

void CloseAllFiles() {
  for (files::DataFile* f : OpeningOrder())
    if (f->is_open()) files::CLOSE(*f);
}

}  // namespace shell
