// The ten data files of KV, each from one declaration table, with their
// record buffers (one per file for the whole run) and their keys in the
// declared order. Fields and keys keep their names: SOS:FIO is SOS.FIO,
// SOS:SOSKG is SOS.SOSKG; array elements count from 1 (ZAD.PCDM(1)).
#pragma once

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

// Topics, DAT\TEMA.DAT.
struct TemFile : files::DataFile {
  TemFile() : DataFile(TemDecl()) {}
  LongField KT{*this, "KT"};
  StringField TNAZ{*this, "TNAZ"};
  Key TEMK{*this, "TEMK"};
};

// Sub-topics, DAT\PTEMA.DAT.
struct PteFile : files::DataFile {
  PteFile() : DataFile(PteDecl()) {}
  LongField KT{*this, "KT"};
  LongField KP{*this, "KP"};
  StringField PNAZ{*this, "PNAZ"};
  Key PTEK{*this, "PTEK"};
  Key PTEKA{*this, "PTEKA"};
  Key PTEK1{*this, "PTEK1"};
};

// Exercises, DAT\UPR.DAT.
struct UprFile : files::DataFile {
  UprFile() : DataFile(UprDecl()) {}
  LongField KP{*this, "KP"};
  LongField KU{*this, "KU"};
  StringField UNAZ{*this, "UNAZ"};
  ByteField ZACH{*this, "ZACH"};
  Key UPRK{*this, "UPRK"};
  Key UPRKA{*this, "UPRKA"};
  Key PTEK1{*this, "PTEK1"};
};

// Tasks, DAT\ZAD.DAT.
struct ZadFile : files::DataFile {
  ZadFile() : DataFile(ZadDecl()) {}
  LongField KU{*this, "KU"};
  LongField KZ{*this, "KZ"};
  ByteField VZ{*this, "VZ"};
  StringField NZAD{*this, "NZAD"};
  StringField PSCR{*this, "PSCR"};
  StringField PCTR{*this, "PCTR"};
  StringField PCDM{*this, "PCDM"};  // (1..10)
  StringField CHV{*this, "CHV"};    // (1..10)
  ByteField CF{*this, "CF"};        // (1..10)
  ByteField CB{*this, "CB"};        // (1..10)
  LongField KPR{*this, "KPR"};      // (1..6)
  Key ZADK{*this, "ZADK"};
  Key ZADKA{*this, "ZADKA"};
  Key PTEK1{*this, "PTEK1"};
};

// Rule pages, DAT\PRAV.DAT. Here CF is the background and CB the letter.
struct PraFile : files::DataFile {
  PraFile() : DataFile(PraDecl()) {}
  LongField KPR{*this, "KPR"};
  StringField PRAVILO{*this, "PRAVILO"};  // (1..20)
  ByteField CF{*this, "CF"};              // (line 1..20, column 1..76)
  ByteField CB{*this, "CB"};              // (line 1..20, column 1..76)
  Key PRAK{*this, "PRAK"};
};

// Screen titles, DAT\ZAGOLOVK.DAT.
struct ZagFile : files::DataFile {
  ZagFile() : DataFile(ZagDecl()) {}
  LongField KM{*this, "KM"};
  StringField ZAGOL{*this, "ZAGOL"};  // (1..20)
  Key ZAGGK{*this, "ZAGGK"};
};

// Class groups, DAT\GRUP.DAT.
struct GruFile : files::DataFile {
  GruFile() : DataFile(GruDecl()) {}
  LongField KG{*this, "KG"};
  StringField GR{*this, "GR"};
  Key GRUK{*this, "GRUK"};
};

// Pupils, DAT\SOST.DAT.
struct SosFile : files::DataFile {
  SosFile() : DataFile(SosDecl()) {}
  LongField KG{*this, "KG"};
  LongField KC{*this, "KC"};
  StringField FIO{*this, "FIO"};
  Key SOSKG{*this, "SOSKG"};
  Key S1{*this, "S1"};
  Key SOSKC{*this, "SOSKC"};
  Key SOSOR{*this, "SOSOR"};
};

// Task results of credit tests, DAT\REZR.DAT.
struct RezFile : files::DataFile {
  RezFile() : DataFile(RezDecl()) {}
  LongField KC{*this, "KC"};
  LongField DATA{*this, "DATA"};
  LongField KU{*this, "KU"};
  LongField KZ{*this, "KZ"};
  ByteField REZ{*this, "REZ"};    // (1..10)
  StringField PR1{*this, "PR1"};  // (1..10)
  Key UZK{*this, "UZK"};
  Key UZK1{*this, "UZK1"};
  Key UKK{*this, "UKK"};
  Key KCK{*this, "KCK"};
};

// Exercise summary of one review, DAT\REZ1.DAT.
struct ReeFile : files::DataFile {
  ReeFile() : DataFile(ReeDecl()) {}
  LongField KU{*this, "KU"};
  ByteField REZZ{*this, "REZZ"};
  LongField DATA{*this, "DATA"};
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
