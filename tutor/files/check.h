// The full invariant check of a data file and its key files, for tests,
// benchmarks and repair tools. It reads the files itself (read-only, without
// locks) and never halts: every disagreement is one line of the result.
//
//  data file: signature, record length, key count; file length; deleted
//    count and the deleted-record chain (no cycle, only deleted slots, all
//    of them); highest and lowest live record numbers;
//  each key file: the mark byte clear, whole blocks; entry length and flags; nodes in range; every level a
//    doubly linked list in key order; parent links; each upper entry the
//    value of its child's last entry; leaves in ascending (value, record)
//    order; no repeated value without DUP; exactly one entry per live
//    record except OPT-empty ones, none for deleted slots; entry count,
//    last leaf, first and last record numbers; the free-node chain (no
//    cycle, zero-filled nodes, none in the tree) and no node lost.
#pragma once

#include <string>
#include <vector>

#include "tutor/files/data_file.h"
#include "tutor/files/decl.h"

namespace files {

std::vector<std::string> CheckFiles(const Layout& layout);
inline std::vector<std::string> CheckFiles(const DataFile& f) { return CheckFiles(f.layout()); }

}  // namespace files
