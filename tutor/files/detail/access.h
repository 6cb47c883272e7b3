// Helpers shared by the statements: the slot counts, a statement's stay
// under the header lock, slot reads and writes, and the keys' freshness.
// Internal to tutor/files.
#pragma once

#include <cstdint>
#include <string>

#include "tutor/files/data_file.h"
#include "tutor/files/detail/coding.h"
#include "tutor/files/detail/file_state.h"

namespace files::detail {

inline uint32_t Slots(const DataFile& f) { return State(f).hdr.slots; }
inline uint32_t Live(const DataFile& f) {
  uint32_t s = Slots(f), d = State(f).hdr.deleted;
  return d > s ? 0 : s - d;
}

// True when the slots end where a data file of `size` bytes ends, or within
// one slot before (what an ADD cut off after its slot write leaves).
inline bool SlotsFit(const DataFile& f, uint64_t size) {
  const uint64_t len = static_cast<uint64_t>(f.layout().record_length);
  const uint64_t end = uint64_t{State(f).hdr.first_slot} + uint64_t{Slots(f)} * len;
  return size >= end && size <= end + len;
}
// True when every count of the header is 0, as EMPTY writes it before it
// cuts the file.
inline bool CountsZero(const DataFile& f) {
  const DataHeader& h = State(f).hdr;
  return h.slots == 0 && h.deleted == 0 && h.chain_head == 0 && h.highest == 0 && h.lowest == 0;
}

// One statement's stay under the header lock of a shared file: takes the
// lock and re-reads the header (waiting while a program has the file locked
// with attribute 01h), or goes on under the lock this object still keeps
// from its last statement and re-reads nothing (header_lock.h). At its end
// the lock is kept for a short while, or released when the statement
// failed. Nothing happens for a file open by OPEN.
class Statement {
 public:
  explicit Statement(DataFile& f);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Around a wait: the lock is released (with every lock the process
  // keeps) and, after it, taken again and the header re-read.
  void Release();
  void Retake();

 private:
  DataFile& f_;
  int exceptions_;
  bool locked_ = false;
};

// Around a statement's key writes (the changing mark, the nodes, the key
// header that clears the mark): the header lock, which a shared file holds
// for the whole statement and a file open by OPEN takes here, since a
// workstation sharing it for reading reads the marks under that lock.
//
// Invariant: a writer holds the header lock for as long as a mark it set
// is set. A workstation that finds a mark while it holds that lock
// therefore knows that the writer was cut off, and repairs the keys
// (RepairKeys). Keeping the lock between statements keeps this: a lock is
// kept only once its statement has ended, the keeping timer never lets go
// of one a running statement holds, and a statement cut off keeps nothing
// (header_lock.h).
class KeyWrites {
 public:
  explicit KeyWrites(DataFile& f);
  ~KeyWrites();
  KeyWrites(const KeyWrites&) = delete;
  KeyWrites& operator=(const KeyWrites&) = delete;

 private:
  DataFile& f_;
  bool locked_ = false;
};

// Rebuilds every key file of an open file from its records, each under a
// name of its own renamed over the old one, and sets a new change stamp so
// that other workstations read the new ones; the key file objects are
// opened again. Called under the header lock by the workstation that found
// a key file marked (KeyWrites): the statement that was cut off may have
// reached some of the file's keys and not others.
void RepairKeys(DataFile& f);

// The name a file is made under before it is renamed into place, its
// extension's first letter replaced by '$': "T.K01" is built as "T.$01",
// "T.DAT" as "T.$AT". Opening refuses such names (66).
std::string BuildingName(std::string name);

// Re-reads the header of an open file (no lock taken); halts with 36 when
// it ends early or lacks the signature.
void ReadHeader(DataFile& f);
void WriteHeader(DataFile& f);
// Sets the change stamp in the header in memory.
void Stamp(DataFile& f);

// The subject of a halt about this file: its full path, or the declared
// name while it is closed.
std::string Subject(const DataFile& f);

uint64_t SlotOffset(const DataFile& f, uint32_t n);
// Reads slot n (1..slots) into the file's slot buffer; halts with 36 when it ends early.
// Slots read one after another are read ahead while the lock stays held.
void ReadSlot(DataFile& f, uint32_t n);
// Reads slot n from the file itself, never from the slots read ahead: for
// a comparison that exists to see another workstation's write.
void ReadSlotFromDisk(DataFile& f, uint32_t n);
uint8_t ReadStatus(DataFile& f, uint32_t n);
void WriteStatus(DataFile& f, uint32_t n, uint8_t status);
// Writes the slot buffer as slot n.
void WriteSlot(DataFile& f, uint32_t n);
void Commit(DataFile& f);

// The lowest live record >= from / the highest live record <= from; 0 when
// none.
uint32_t NextLive(DataFile& f, uint32_t from);
uint32_t PrevLive(DataFile& f, uint32_t from);

// Key file k, fresh for this statement.
KeyFile& UseKey(DataFile& f, int k);

// Opens a closed file as by OPEN for a statement that does so itself; a
// failure halts with `what` ("ERROR FROM GET", ...) when no path applies.
void OpenImplicitly(DataFile& f, const char* what);
// Halts with 5 when the file fell back to reading only (a write would be
// refused by DOS).
void RequireWritable(DataFile& f);

// Ends this object's hold on its held record (clears the held bit on disk).
void EndOwnHold(DataFile& f);

// The opening steps shared by OPEN, SHARE, CREATE, BUILD and the implicit
// opens; returns the posted code (0 or 67 leave the file open).
int OpenFile(DataFile& f, bool shared, bool with_keys);
// Opens every key file of an open data file; the posted code (the data
// file is closed again after one).
int OpenKeyFiles(DataFile& f, pc::DosShare share);
void CloseFiles(DataFile& f);

}  // namespace files::detail

namespace files::detail {
// The lock-wait setting in tenths of a second, -1 when off.
int LockWaitTenths();
}  // namespace files::detail
