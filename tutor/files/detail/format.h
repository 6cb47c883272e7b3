// The constants of the data-file and key-file formats, shared by the
// readers and the writers.
#pragma once

#include <cstdint>

namespace files::format {

// Data file header, 85 bytes at offset 0 (all numbers little-endian).
inline constexpr int kHeaderSize = 85;
inline constexpr uint16_t kSignature = 0x3343;  // bytes 43h 33h
inline constexpr int kOffSignature = 0;    // 2
inline constexpr int kOffAttributes = 2;   // 2
inline constexpr int kOffKeyCount = 4;     // 1
inline constexpr int kOffSlots = 5;        // 4, deleted slots included
inline constexpr int kOffDeleted = 9;      // 4
inline constexpr int kOffFieldCount = 13;  // 2
inline constexpr int kOffPictureCount = 15;  // 2
inline constexpr int kOffArrayCount = 17;  // 2
inline constexpr int kOffRecordLength = 19;  // 2: data length + 5
inline constexpr int kOffFirstSlot = 21;   // 4: file offset of slot 1
inline constexpr int kOffHighest = 25;     // 4: highest live record, 0 none
inline constexpr int kOffLowest = 29;      // 4: lowest live record, 0 none
inline constexpr int kOffChainHead = 33;   // 4: last deleted slot, 0 none
inline constexpr int kOffRecordName = 37;  // 12
inline constexpr int kOffMemoName = 49;    // 12
inline constexpr int kOffPrefix = 61;      // 3
inline constexpr int kOffRecordPrefix = 64;  // 3
inline constexpr int kOffMemo1 = 67;       // 2
inline constexpr int kOffMemo2 = 69;       // 2
inline constexpr int kOffTransaction = 71;  // 4
inline constexpr int kOffTime = 75;        // 4: time number of the last change
inline constexpr int kOffDate = 79;        // 4: day number of the last change
inline constexpr int kOffChecksum = 83;    // 2

// Attribute bits.
inline constexpr uint16_t kAttrLocked = 0x01;   // locked by another program
inline constexpr uint16_t kAttrOwner = 0x02;
inline constexpr uint16_t kAttrEncrypt = 0x04;
inline constexpr uint16_t kAttrMemo = 0x08;
inline constexpr uint16_t kAttrRefuse = 0x10;   // opening posts 27
inline constexpr uint16_t kAttrReclaim = 0x20;
inline constexpr uint16_t kAttrProtect = 0x40;
inline constexpr uint16_t kAttrCreate = 0x80;

// Descriptor sizes.
inline constexpr int kFieldDescSize = 27;
inline constexpr int kKeyDescSize = 19;
inline constexpr int kComponentSize = 6;
inline constexpr int kArrayDescBase = 6;
inline constexpr int kArrayPairSize = 4;
inline constexpr int kNameSize = 16;

// Field and component type codes.
enum TypeCode : uint8_t {
  kLong = 1, kReal = 2, kString = 3, kPicture = 4, kByte = 5, kShort = 6, kGroup = 7, kDecimal = 8,
};

// Key flags.
inline constexpr uint8_t kKeyIndex = 0x01;   // low four bits: 0 KEY, 1 INDEX
inline constexpr uint8_t kKeyDup = 0x10;
inline constexpr uint8_t kKeyNocase = 0x20;
inline constexpr uint8_t kKeyRequired = 0x40;  // clear: OPT
inline constexpr uint8_t kKeyCheckedBits = kKeyDup | kKeyNocase | kKeyRequired;

// Record slot: status byte, 4-byte link, the data.
inline constexpr int kSlotPrefix = 5;
inline constexpr uint8_t kStatusAdded = 0x01;
inline constexpr uint8_t kStatusRewritten = 0x04;
inline constexpr uint8_t kStatusDeleted = 0x10;
inline constexpr uint8_t kStatusHeld = 0x40;

// Key files: 512-byte blocks; block 0 the header, block k node k.
inline constexpr int kBlockSize = 512;
inline constexpr int kKeyHeaderSize = 35;
inline constexpr int kKhRoot = 0;        // 4
inline constexpr int kKhEntries = 4;     // 4
inline constexpr int kKhHighest = 8;     // 4: the file holds nodes 1..highest
inline constexpr int kKhLastLeaf = 12;   // 4
inline constexpr int kKhLastRecord = 16;   // 4: record of the last entry
inline constexpr int kKhFirstRecord = 20;  // 4: record of the first entry
inline constexpr int kKhFreeHead = 24;   // 4
inline constexpr int kKhFlags = 28;      // 1
inline constexpr int kKhMaxEntries = 29;  // 1: 499 / entry length
inline constexpr int kKhComponents = 30;  // 1
inline constexpr int kKhEntryLength = 31;  // 2: key length + 4
inline constexpr int kKhLevels = 33;     // 2: 1 = the root is a leaf
// Byte 35 of block 0, the first beyond the header (the rest of block 0 is
// zero in every sound key file). A nonzero value found at opening, or by a
// statement under the header lock, only remains after a writer was cut off.
inline constexpr int kKhMark = 35;       // 1
// Set before a statement's first node write, cleared by its header write.
inline constexpr uint8_t kMarkChanging = 0x01;
// Written into the old key file just before BUILD renames the new one over
// it, so that another workstation reading through the old one opens the
// key file again.
inline constexpr uint8_t kMarkReplaced = 0x02;

// Key node: count, next, previous, parent, then the entries.
inline constexpr int kNodeCount = 0;     // 1
inline constexpr int kNodeNext = 1;      // 4
inline constexpr int kNodePrev = 5;      // 4
inline constexpr int kNodeParent = 9;    // 4
inline constexpr int kNodeEntries = kNodeParent + 4;
static_assert(kNodeNext == kNodeCount + 1 && kNodePrev == kNodeNext + 4 && kNodeParent == kNodePrev + 4);
inline constexpr int kNodeSpace = kBlockSize - kNodeEntries;  // for the entries
// A tree this deep would need more nodes than 32-bit numbers give.
inline constexpr int kMaxLevels = 40;
// The longest key (the key descriptor keeps its length in one byte), and
// the room the layer's buffers of one key value give.
inline constexpr int kMaxKeyLength = 255;
inline constexpr int kMaxStringKey = 300;

inline int MaxEntries(int key_length) { return kNodeSpace / (key_length + 4); }

}  // namespace files::format
