// The codes the file statements leave in ERRORCODE() (0 = success), named
// for what they tell the caller. ErrorText (errors.h) gives each its text
// from the run time's table; a halt's report shows the code and that text.
//
// 1 to 18 are DOS's error numbers (pc::dos_error in pc/dos_file.h names
// them): a statement posts a failed open or create as DOS gave it. The
// table's other slots belong to the run time as a whole; only the codes
// this layer and its callers post or compare with are named here.
#pragma once

namespace files {

// The header refuses opening (attribute 10h), or a key file's entry length
// differs from the declaration's.
inline constexpr int kFileMismatch = 27;
// A memory table (lists::MemoryTable): GET of a number outside 1..RECORDS().
inline constexpr int kEntryNotFound = 30;
// A memory table: PUT or DELETE with no entry current.
inline constexpr int kEntryNotAvailable = 31;
// No usable current record (none, deleted, or held by another workstation)
// for PUT, DELETE or RELEASE; NEXT or PREVIOUS beyond the last or the first.
inline constexpr int kNotAvailable = 33;
// GET by number or by key finds no such record.
inline constexpr int kNotFound = 35;
// A data file whose header or slots are damaged (a halt).
inline constexpr int kInvalidDataFile = 36;
// CLOSE of a file that is not open.
inline constexpr int kNotOpen = 37;
// A key file that is short or whose nodes are damaged (a halt).
inline constexpr int kInvalidKeyFile = 38;
// ADD or PUT would repeat a value of a key without duplicates; BUILD met
// such values (the build report lists them).
inline constexpr int kDuplicate = 40;
// A key file's or a key descriptor's flags or length differ from the
// declaration (a halt).
inline constexpr int kInvalidKeyDecl = 42;
// Under HOLD with a limit, the record stayed held by another workstation
// until the limit passed.
inline constexpr int kHeld = 43;
// A name DOS cannot take.
inline constexpr int kInvalidName = 45;
// A key file is missing, cut short, or left marked on a file open for
// reading only: BUILD makes it anew.
inline constexpr int kRebuildKeys = 46;
// The header's record length, key count or attributes differ from the
// declaration (a halt).
inline constexpr int kInvalidRecordDecl = 47;
// OPEN or SHARE of a file already open.
inline constexpr int kAlreadyOpen = 51;
// CREATE of a file declared without the create attribute.
inline constexpr int kNoCreate = 54;
// BUILD of a file open by SHARE (a halt).
inline constexpr int kExclusiveRequired = 63;
// An extension the layer keeps for its own files (key files, the build
// report, the work file, a file being built).
inline constexpr int kInvalidExtension = 66;
// Opened, but for reading only: writing was refused.
inline constexpr int kReadOnly = 67;

}  // namespace files
