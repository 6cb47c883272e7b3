// The file statements. None returns a status: each leaves its code in
// ERRORCODE() (0 = success) unless it says otherwise; a failure that cannot
// be posted throws files::Halt (errors.h).
#pragma once

#include <cstdint>
#include <string>

#include "tutor/files/data_file.h"
#include "tutor/files/errors.h"

namespace files {

// Opening and closing.
void OPEN(DataFile& f);    // others may only read
void SHARE(DataFile& f);   // shared reading and writing, under the header lock
void CLOSE(DataFile& f);
void CREATE(DataFile& f);
void BUILD(DataFile& f);
// The declared name while closed, the full path while open.
std::string NAME(const DataFile& f);

// Reading.
void GET(DataFile& f, int64_t n);
void GET(DataFile& f, const Key& k);
void SET(DataFile& f);
void SET(const Key& k);
// SET(K, K): key order at the buffer's value; the key is named twice, as
// the statement is written. SET(K, K, n) compares (value, record number).
void SET(const Key& k, const Key& same);
void SET(const Key& k, const Key& same, int64_t n);
void NEXT(DataFile& f);
void PREVIOUS(DataFile& f);
void SKIP(DataFile& f, int64_t n);
int EOF_(DataFile& f);
int BOF(DataFile& f);
uint32_t POINTER(const DataFile& f);
uint32_t RECORDS(DataFile& f);

// Writing.
void ADD(DataFile& f);
void PUT(DataFile& f);
void DELETE(DataFile& f);
void EMPTY(DataFile& f);

// Holding.
void HOLD(DataFile& f, double seconds);
void HOLD(DataFile& f);  // no limit
void RELEASE(DataFile& f);
void LOCKWAIT(double seconds);
void LOCKWAIT();  // off

// Node caching of a key; results of all statements are unchanged.
void CACHE(const Key& k, double amount);
void UNCACHE(const Key& k);

// The memory BUILD may use for a key's sorted entries before it writes
// sorted runs to the .KTP work file (bytes; at least one node's worth).
void SetBuildBudget(std::size_t bytes);
std::size_t BuildBudget();

// For tests and benchmarks: how long the last taking of a header lock in
// this process waited for another workstation, in nanoseconds (0 when it
// was granted at once).
uint64_t LastHeaderLockWaitNs();

}  // namespace files
