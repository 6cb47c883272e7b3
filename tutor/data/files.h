// The ten data files of KV, each from one declaration table, with their
// record buffers (one per file for the whole run) and their keys in the
// declared order. Fields and keys keep their names: SOS:FIO is SOS.FIO,
// SOS:SOSKG is SOS.SOSKG; array elements count from 1 (ZAD.PCDM(1)).
#pragma once

#include <string_view>

#include "tutor/files/decl.h"
#include "tutor/files/fields.h"
#include "tutor/files/statements.h"

namespace data {

using files::ByteField;
using files::Key;
using files::LongField;
using files::StringField;

// The declarations, for tests and tools (each call builds the table).
files::FileDecl TemDecl();
files::FileDecl PteDecl();
files::FileDecl UprDecl();
files::FileDecl ZadDecl();
files::FileDecl PraDecl();
files::FileDecl ZagDecl();
files::FileDecl GruDecl();
files::FileDecl SosDecl();
files::FileDecl RezDecl();
files::FileDecl ReeDecl();
files::FileDecl ReeDecl(std::string_view dos_name);

// Topics, DAT\TEMA.DAT.
struct TemFile : files::DataFile {
  TemFile() : DataFile(TemDecl()) {}
  const LongField KT{*this, "KT"};
  const StringField TNAZ{*this, "TNAZ"};
  Key TEMK{*this, "TEMK"};
};

// Sub-topics, DAT\PTEMA.DAT.
struct PteFile : files::DataFile {
  PteFile() : DataFile(PteDecl()) {}
  const LongField KT{*this, "KT"};
  const LongField KP{*this, "KP"};
  const StringField PNAZ{*this, "PNAZ"};
  Key PTEK{*this, "PTEK"};
  Key PTEKA{*this, "PTEKA"};
  Key PTEK1{*this, "PTEK1"};
};

// Exercises, DAT\UPR.DAT.
struct UprFile : files::DataFile {
  UprFile() : DataFile(UprDecl()) {}
  const LongField KP{*this, "KP"};
  const LongField KU{*this, "KU"};
  const StringField UNAZ{*this, "UNAZ"};
  const ByteField ZACH{*this, "ZACH"};
  Key UPRK{*this, "UPRK"};
  Key UPRKA{*this, "UPRKA"};
  Key PTEK1{*this, "PTEK1"};
};

// Tasks, DAT\ZAD.DAT.
struct ZadFile : files::DataFile {
  ZadFile() : DataFile(ZadDecl()) {}
  const LongField KU{*this, "KU"};
  const LongField KZ{*this, "KZ"};
  const ByteField VZ{*this, "VZ"};
  const StringField NZAD{*this, "NZAD"};
  const StringField PSCR{*this, "PSCR"};
  const StringField PCTR{*this, "PCTR"};
  const StringField PCDM{*this, "PCDM"};  // (1..10)
  const StringField CHV{*this, "CHV"};    // (1..10)
  const ByteField CF{*this, "CF"};        // (1..10)
  const ByteField CB{*this, "CB"};        // (1..10)
  const LongField KPR{*this, "KPR"};      // (1..6)
  Key ZADK{*this, "ZADK"};
  Key ZADKA{*this, "ZADKA"};
  Key PTEK1{*this, "PTEK1"};
};

// Rule pages, DAT\PRAV.DAT. Here CF is the background and CB the letter.
struct PraFile : files::DataFile {
  PraFile() : DataFile(PraDecl()) {}
  const LongField KPR{*this, "KPR"};
  const StringField PRAVILO{*this, "PRAVILO"};  // (1..20)
  const ByteField CF{*this, "CF"};              // (line 1..20, column 1..76)
  const ByteField CB{*this, "CB"};              // (line 1..20, column 1..76)
  Key PRAK{*this, "PRAK"};
};

// Screen titles, DAT\ZAGOLOVK.DAT.
struct ZagFile : files::DataFile {
  ZagFile() : DataFile(ZagDecl()) {}
  const LongField KM{*this, "KM"};
  const StringField ZAGOL{*this, "ZAGOL"};  // (1..20)
  Key ZAGGK{*this, "ZAGGK"};
};

// Class groups, DAT\GRUP.DAT.
struct GruFile : files::DataFile {
  GruFile() : DataFile(GruDecl()) {}
  const LongField KG{*this, "KG"};
  const StringField GR{*this, "GR"};
  Key GRUK{*this, "GRUK"};
};

// Pupils, DAT\SOST.DAT.
struct SosFile : files::DataFile {
  SosFile() : DataFile(SosDecl()) {}
  const LongField KG{*this, "KG"};
  const LongField KC{*this, "KC"};
  const StringField FIO{*this, "FIO"};
  Key SOSKG{*this, "SOSKG"};
  Key S1{*this, "S1"};
  Key SOSKC{*this, "SOSKC"};
  Key SOSOR{*this, "SOSOR"};
};

// Task results of credit tests, DAT\REZR.DAT.
struct RezFile : files::DataFile {
  RezFile() : DataFile(RezDecl()) {}
  const LongField KC{*this, "KC"};
  const LongField DATA{*this, "DATA"};
  const LongField KU{*this, "KU"};
  const LongField KZ{*this, "KZ"};
  const ByteField REZ{*this, "REZ"};    // (1..10)
  const StringField PR1{*this, "PR1"};  // (1..10)
  Key UZK{*this, "UZK"};
  Key UZK1{*this, "UZK1"};
  Key UKK{*this, "UKK"};
  Key KCK{*this, "KCK"};
};

// The result of a marking task: REZ:REZ(10) holds kRezMarkingRecord and
// REZ:REZ(1..9) the verdicts of the nine categories, 1 right, 0 wrong, or
// kRezUnusedCategory for a category the task does not use, which counts
// neither way. Any other result has its verdict in REZ:REZ(1).
inline constexpr uint8_t kRezMarkingRecord = 111;
inline constexpr uint8_t kRezUnusedCategory = 10;

// Exercise summary of one review, DAT\REZ1.DAT; or, with a DOS name of its
// own, a file of the same declaration elsewhere (a workstation's own copy).
struct ReeFile : files::DataFile {
  ReeFile() : DataFile(ReeDecl()) {}
  explicit ReeFile(std::string_view dos_name) : DataFile(ReeDecl(dos_name)) {}
  const LongField KU{*this, "KU"};
  const ByteField REZZ{*this, "REZZ"};
  const LongField DATA{*this, "DATA"};
  Key KUK{*this, "KUK"};
};

extern TemFile TEM;
extern PteFile PTE;
extern UprFile UPR;
extern ZadFile ZAD;
extern PraFile PRA;
extern ZagFile ZAG;
extern GruFile GRU;
extern SosFile SOS;
extern RezFile REZ;
extern ReeFile REE;

}  // namespace data
