// The ten data files as start-up and the way out see them.
#pragma once

#include <array>

namespace files {
class DataFile;
}

namespace shell {

// TEM, PTE, UPR, ZAD, PRA, ZAG, GRU, SOS, REZ, REE: the order of opening.
using TenFiles = std::array<files::DataFile*, 10>;
TenFiles OpeningOrder();
files::DataFile& ZagFile();

// Gives an empty ZAG file its one record (ZAG:KM 1, twenty lines of
// "НЕ ВВЕДЕНО!!!"), then reads record 1 into the ZAG buffer, where it stays
// for the whole run. The codes of the add and the read are not looked at.
void LoadTitleRecord();

// Closes every data file that is open (which ends every hold they keep).
void CloseAllFiles();

}  // namespace shell
