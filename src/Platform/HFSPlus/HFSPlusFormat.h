#pragma once

#include "Platform/Binary/ByteOrder.h"
#include "Platform/Binary/ByteReader.h"
#include "Platform/HFSPlus/HFSPlusError.h"

#include <cstdint>
#include <string>
#include <vector>

// Fixed values of the HFS Plus volume format shared by the writer and the reader. Every integer
// on disk is big-endian. The layouts of the structures live beside it, one file each
// (VolumeHeader, ForkData, NodeDescriptor, BTreeHeader, the catalog, extents and attribute
// records), so that the writer and the reader place each field through the same code.
namespace vantle::platform::hfsplus::format {

constexpr uint16_t kSignatureHFSPlus = 0x482B; // "H+"
constexpr uint16_t kSignatureHFSX = 0x4858;    // "HX"
constexpr uint16_t kSignatureHFS = 0x4244;     // "BD", a classic volume that may wrap an HFS+ one
constexpr uint64_t kHeaderOffset = 1024;
constexpr uint32_t kHeaderSize = 512;
// The allocation block of the volumes we write: every fork takes whole blocks, holes included.
constexpr uint32_t kAllocationBlockSize = 4096;

constexpr uint32_t kVolumeUnmounted = 1u << 8;
constexpr uint32_t kVolumeJournaled = 1u << 13;
// Tells a Mac's consistency check that unused B-tree nodes hold zeros.
constexpr uint32_t kVolumeUnusedNodesZeroed = 1u << 31;
constexpr uint32_t kLastMountedByMacOSX = 0x31302E30; // "10.0"

// Catalog node ids the format reserves.
constexpr uint32_t kRootParentID = 1;
constexpr uint32_t kRootFolderID = 2;
constexpr uint32_t kExtentsFileID = 3;
constexpr uint32_t kCatalogFileID = 4;
constexpr uint32_t kAllocationFileID = 6;
constexpr uint32_t kStartupFileID = 7;
constexpr uint32_t kAttributesFileID = 8;
constexpr uint32_t kFirstUserID = 16;

// Forks as extents overflow keys name them.
constexpr uint8_t kDataForkType = 0x00;
constexpr uint8_t kResourceForkType = 0xFF;

// Catalog record types.
constexpr int16_t kFolderRecord = 1;
constexpr int16_t kFileRecord = 2;
constexpr int16_t kFolderThreadRecord = 3;
constexpr int16_t kFileThreadRecord = 4;
constexpr uint32_t kFolderRecordSize = 88;
constexpr uint32_t kFileRecordSize = 248;

constexpr uint16_t kFileThreadExists = 0x0002;
constexpr uint16_t kHasAttributes = 0x0004;
// The record's extended Finder info holds the date the item was added to its folder.
constexpr uint16_t kHasDateAdded = 0x0080;
// Case-sensitive (HFSX) volumes also count each folder's subfolders in its record.
constexpr uint16_t kHasFolderCount = 0x0010;
// Where in the 32 bytes of Finder info the fields a Mac keeps to itself lie: they read as zeros
// through the "com.apple.FinderInfo" attribute. The date added is in seconds since 1970.
constexpr int kFinderInfoDocumentID = 16;
constexpr int kFinderInfoDateAdded = 20;
constexpr int kFinderInfoWriteGeneration = 28;

// Longest names, in UTF-16 units, of catalog items and of attributes.
constexpr size_t kMaxNameUnits = 255;
constexpr size_t kMaxAttributeNameUnits = 127;

// Attribute record types.
constexpr uint32_t kAttributeInlineData = 0x10;
constexpr uint32_t kAttributeForkData = 0x20;
constexpr uint32_t kAttributeExtents = 0x30;

// B-tree node kinds and header attributes.
constexpr int8_t kLeafNode = -1;
constexpr int8_t kIndexNode = 0;
constexpr int8_t kHeaderNode = 1;
constexpr uint32_t kBigKeys = 0x2;
constexpr uint32_t kVariableIndexKeys = 0x4;
constexpr uint8_t kCaseFoldingCompare = 0xCF;
constexpr uint8_t kBinaryCompare = 0xBC;

// Seconds between 1904-01-01 (the format's epoch) and 1970-01-01.
constexpr int64_t kSecondsFrom1904To1970 = 2082844800;

// Symbolic links carry this Finder type and creator on a Mac.
constexpr uint32_t kSymlinkType = 0x736C6E6B;    // "slnk"
constexpr uint32_t kSymlinkCreator = 0x72686170; // "rhap"
// Hard links point through this type and creator at a file in the private folder.
constexpr uint32_t kHardLinkType = 0x686C6E6B;    // "hlnk"
constexpr uint32_t kHardLinkCreator = 0x6866732B; // "hfs+"

// A key or record whose fixed part is `minimum` bytes; a shorter one is damaged, `tooShort`
// says which kind.
inline binary::ByteReader checkedReader(QByteArrayView bytes, qsizetype minimum, const QString& tooShort) {
    if (bytes.size() < minimum)
        throw HFSPlusError::damaged(tooShort);
    return binary::ByteReader(bytes);
}

// A B-tree key of `size` bytes, zeros after its length field, which counts the bytes after it.
inline std::vector<uint8_t> newKey(size_t size) {
    std::vector<uint8_t> key(size, 0);
    binary::storeBE16(key.data(), uint16_t(size - 2));
    return key;
}

// Names in keys and thread records (HFSUniStr255): a 2-byte count of UTF-16 units, then the
// units. A count beyond `maxUnits` or beyond the record means a damaged record; `tooLong` says
// which kind.
inline std::u16string parseName(const binary::ByteReader& record, qint64 at, size_t maxUnits,
                                const QString& tooLong) {
    const size_t units = record.readU16(at);
    if (units > maxUnits || !record.contains(at + 2, 2 * qint64(units)))
        throw HFSPlusError::damaged(tooLong);
    std::u16string name(units, u'\0');
    for (size_t i = 0; i < units; ++i)
        name[i] = char16_t(record.readU16(at + 2 + 2 * qint64(i)));
    return name;
}
inline void storeName(uint8_t* at, const std::u16string& name) {
    binary::storeBE16(at, uint16_t(name.size()));
    for (size_t i = 0; i < name.size(); ++i)
        binary::storeBE16(at + 2 + 2 * i, name[i]);
}

// The record type every catalog record starts with; the record holds at least 2 bytes.
inline int16_t catalogRecordType(const binary::ByteReader& record) {
    return int16_t(record.readU16(0));
}

} // namespace vantle::platform::hfsplus::format
