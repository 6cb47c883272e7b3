/*
 * Builds the tables that lay out the ten data files and defines the one shared object for each. A
 * file struct passes its table to DataFile on construction and then binds its members by the label
 * strings, so a label changed here must change in files.h too. Records refer to their parent by
 * number: PTE carries the KT of TEM, UPR the KP of PTE, ZAD the KU of UPR and SOS the KG of GRU.
 */
#include "tutor/data/files.h"

#include "tutor/data/task_rules.h"

namespace data {

using files::FileDecl;
using namespace files::format;

namespace {

constexpr uint16_t kAttributes = kAttrCreate | kAttrReclaim;
// Every key is a KEY with NOCASE and OPT; some also allow repeats.
constexpr uint8_t kUnique = kKeyNocase;
constexpr uint8_t kDup = kKeyNocase | kKeyDup;

}  // namespace

FileDecl TemDecl() {
  return {"TEM", "DAT\\TEMA.DAT", kAttributes,
          {{kLong, "KT", 4}, {kString, "TNAZ", 50}},
          {{"TEMK", {"KT"}, kUnique}}};
}

// PTEKA makes KP unique over the whole file, not just within a topic, while PTEK1 allows repeats
// and so can group the sub-topics of one topic.
FileDecl PteDecl() {
  return {"PTE", "DAT\\PTEMA.DAT", kAttributes,
          {{kLong, "KT", 4}, {kLong, "KP", 4}, {kString, "PNAZ", 50}},
          {{"PTEK", {"KT", "KP"}, kUnique}, {"PTEKA", {"KP"}, kUnique}, {"PTEK1", {"KT"}, kDup}}};
}

FileDecl UprDecl() {
  return {"UPR", "DAT\\UPR.DAT", kAttributes,
          {{kLong, "KP", 4}, {kLong, "KU", 4}, {kString, "UNAZ", 50}, {kByte, "ZACH", 1}},
          {{"UPRK", {"KP", "KU"}, kUnique}, {"UPRKA", {"KU"}, kUnique}, {"PTEK1", {"KP"}, kDup}}};
}

// The sizes come from task_rules.h, so changing a constant there changes the record layout, which
// existing data files would no longer match.
FileDecl ZadDecl() {
  return {"ZAD", "DAT\\ZAD.DAT", kAttributes,
          {{kLong, "KU", 4},
           {kLong, "KZ", 4},
           {kByte, "VZ", 1},
           {kString, "NZAD", 60},
           {kString, "PSCR", kLineWidth},
           {kString, "PCTR", kLineWidth},
           {kString, "PCDM", kLineWidth, kCategories + 1},  // the answer, then each category's
           {kString, "CHV", 15, kCategories + 1},
           {kByte, "CF", 1, kCategories + 1},
           {kByte, "CB", 1, kCategories + 1},
           {kLong, "KPR", 4, kMaxRules}},
          {{"ZADK", {"KU", "KZ"}, kUnique}, {"ZADKA", {"KZ"}, kUnique}, {"PTEK1", {"KU"}, kDup}}};
}

FileDecl PraDecl() {
  return {"PRA", "DAT\\PRAV.DAT", kAttributes,
          {{kLong, "KPR", 4},
           {kString, "PRAVILO", kRuleWidth, kRuleLines},
           {kByte, "CF", 1, kRuleLines, kRuleWidth},
           {kByte, "CB", 1, kRuleLines, kRuleWidth}},
          {{"PRAK", {"KPR"}, kUnique}}};
}

FileDecl ZagDecl() {
  return {"ZAG", "DAT\\ZAGOLOVK.DAT", kAttributes,
          {{kLong, "KM", 4}, {kString, "ZAGOL", 40, 20}},
          {{"ZAGGK", {"KM"}, kUnique}}};
}

FileDecl GruDecl() {
  return {"GRU", "DAT\\GRUP.DAT", kAttributes,
          {{kLong, "KG", 4}, {kString, "GR", 15}},
          {{"GRUK", {"KG"}, kUnique}}};
}

FileDecl SosDecl() {
  return {"SOS", "DAT\\SOST.DAT", kAttributes,
          {{kLong, "KG", 4}, {kLong, "KC", 4}, {kString, "FIO", 40}},
          {{"SOSKG", {"KG", "KC"}, kUnique},
           {"S1", {"KG"}, kDup},
           {"SOSKC", {"KC"}, kUnique},
           {"SOSOR", {"KC", "FIO"}, kDup}}};
}

// All four keys allow repeats, so one pupil can have several results for the same task.
FileDecl RezDecl() {
  return {"REZ", "DAT\\REZR.DAT", kAttributes,
          {{kLong, "KC", 4},
           {kLong, "DATA", 4},
           {kLong, "KU", 4},
           {kLong, "KZ", 4},
           {kByte, "REZ", 1, 10},
           {kString, "PR1", 78, 10}},
          {{"UZK", {"KC", "KU", "KZ"}, kDup},
           {"UZK1", {"KC", "KU"}, kDup},
           {"UKK", {"KU"}, kDup},
           {"KCK", {"KC"}, kDup}}};
}

FileDecl ReeDecl() {
  return {"REE", "DAT\\REZ1.DAT", kAttributes,
          {{kLong, "KU", 4}, {kByte, "REZZ", 1}, {kLong, "DATA", 4}},
          {{"KUK", {"KU"}, kUnique}}};
}

// Only the path differs from the standard table; it is copied into a string, so the caller's text
// need not outlive the call.
FileDecl ReeDecl(std::string_view dos_name) {
  FileDecl d = ReeDecl();
  d.dos_name = std::string(dos_name);
  return d;
}

// These are constructed in this order, but at no fixed point relative to globals of other source
// files, whose initializers must not use them.
TemFile TEM;
PteFile PTE;
UprFile UPR;
ZadFile ZAD;
PraFile PRA;
ZagFile ZAG;
GruFile GRU;
SosFile SOS;
RezFile REZ;
ReeFile REE;

}  // namespace data
