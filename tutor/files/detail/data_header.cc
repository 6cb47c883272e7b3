/*
 * Converts a data file's header between its bytes on disk and the structure in memory, one field
 * at a time, so neither the padding nor the byte order of the machine matters. Both directions use
 * the same offsets, and the assertion below ties those offsets into one gapless run. A field added
 * or resized has to change in the structure, the offsets, the assertion and both methods together;
 * otherwise comparing decoded headers could miss a change on disk.
 */
#include "tutor/files/detail/data_header.h"

#include <algorithm>

#include "tutor/files/detail/coding.h"

namespace files {

using namespace format;

namespace {

// The array's size sets how many bytes are written, so the caller needs no separate length.
template <std::size_t N>
void PutBytes(uint8_t* p, const std::array<uint8_t, N>& a) {
  std::copy(a.begin(), a.end(), p);
}
// N cannot be deduced from a pointer and is given at the call; a size that differs from the
// member's array does not compile.
template <std::size_t N>
std::array<uint8_t, N> GetBytes(const uint8_t* p) {
  std::array<uint8_t, N> a;
  std::copy(p, p + N, a.begin());
  return a;
}

}  // namespace

// Each field starts where the one before it ends and the last ends the
// header, so that no byte is left out of a decoded header (equality of
// headers stands for equality of their bytes).
static_assert(kOffSignature == 0 && kOffAttributes == kOffSignature + 2 && kOffKeyCount == kOffAttributes + 2 &&
              kOffSlots == kOffKeyCount + 1 && kOffDeleted == kOffSlots + 4 && kOffFieldCount == kOffDeleted + 4 &&
              kOffPictureCount == kOffFieldCount + 2 && kOffArrayCount == kOffPictureCount + 2 &&
              kOffRecordLength == kOffArrayCount + 2 && kOffFirstSlot == kOffRecordLength + 2 &&
              kOffHighest == kOffFirstSlot + 4 && kOffLowest == kOffHighest + 4 && kOffChainHead == kOffLowest + 4 &&
              kOffRecordName == kOffChainHead + 4 && kOffMemoName == kOffRecordName + 12 &&
              kOffPrefix == kOffMemoName + 12 && kOffRecordPrefix == kOffPrefix + 3 &&
              kOffMemo1 == kOffRecordPrefix + 3 && kOffMemo2 == kOffMemo1 + 2 && kOffTransaction == kOffMemo2 + 2 &&
              kOffTime == kOffTransaction + 4 && kOffDate == kOffTime + 4 && kOffChecksum == kOffDate + 4 &&
              kHeaderSize == kOffChecksum + 2);

// The buffer must have room for kHeaderSize bytes. All of them are overwritten, so WriteHeader can
// pass an uninitialised one.
void DataHeader::EncodeTo(uint8_t* p) const {
  Put16(p + kOffSignature, signature);
  Put16(p + kOffAttributes, attributes);
  p[kOffKeyCount] = key_count;
  // The single key count byte before it puts this number at odd offset 5, one reason to store it
  // byte by byte: 300 slots become 2C 01 00 00.
  Put32(p + kOffSlots, slots);
  Put32(p + kOffDeleted, deleted);
  Put16(p + kOffFieldCount, field_count);
  Put16(p + kOffPictureCount, picture_count);
  Put16(p + kOffArrayCount, array_count);
  Put16(p + kOffRecordLength, record_length);
  Put32(p + kOffFirstSlot, first_slot);
  Put32(p + kOffHighest, highest);
  Put32(p + kOffLowest, lowest);
  Put32(p + kOffChainHead, chain_head);
  PutBytes(p + kOffRecordName, record_name);
  PutBytes(p + kOffMemoName, memo_name);
  PutBytes(p + kOffPrefix, prefix);
  PutBytes(p + kOffRecordPrefix, record_prefix);
  Put16(p + kOffMemo1, memo1);
  Put16(p + kOffMemo2, memo2);
  Put32(p + kOffTransaction, transaction);
  Put32(p + kOffTime, time);
  Put32(p + kOffDate, date);
  Put16(p + kOffChecksum, checksum);
}

// Needs kHeaderSize readable bytes and checks no values; ReadHeader tests the length and the
// signature before it calls this.
DataHeader DataHeader::DecodeFrom(const uint8_t* p) {
  DataHeader h;
  h.signature = Get16(p + kOffSignature);
  h.attributes = Get16(p + kOffAttributes);
  h.key_count = p[kOffKeyCount];
  h.slots = Get32(p + kOffSlots);
  h.deleted = Get32(p + kOffDeleted);
  h.field_count = Get16(p + kOffFieldCount);
  h.picture_count = Get16(p + kOffPictureCount);
  h.array_count = Get16(p + kOffArrayCount);
  h.record_length = Get16(p + kOffRecordLength);
  h.first_slot = Get32(p + kOffFirstSlot);
  h.highest = Get32(p + kOffHighest);
  h.lowest = Get32(p + kOffLowest);
  h.chain_head = Get32(p + kOffChainHead);
  h.record_name = GetBytes<12>(p + kOffRecordName);
  h.memo_name = GetBytes<12>(p + kOffMemoName);
  h.prefix = GetBytes<3>(p + kOffPrefix);
  h.record_prefix = GetBytes<3>(p + kOffRecordPrefix);
  h.memo1 = Get16(p + kOffMemo1);
  h.memo2 = Get16(p + kOffMemo2);
  h.transaction = Get32(p + kOffTransaction);
  h.time = Get32(p + kOffTime);
  h.date = Get32(p + kOffDate);
  // Carried over as stored, like the other fields; nothing is computed from the bytes here.
  h.checksum = Get16(p + kOffChecksum);
  return h;
}

}  // namespace files
