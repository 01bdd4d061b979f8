#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// Byte layouts of the HFS Plus volume format shared by the writer and the reader. Every integer
// on disk is big-endian.
namespace vantle::platform::hfsplus::format {

inline uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint64_t get64(const uint8_t* p) {
    return uint64_t(get32(p)) << 32 | get32(p + 4);
}
inline void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline void put64(uint8_t* p, uint64_t v) {
    put32(p, uint32_t(v >> 32));
    put32(p + 4, uint32_t(v));
}

constexpr uint16_t kSignatureHFSPlus = 0x482B; // "H+"
constexpr uint16_t kSignatureHFSX = 0x4858;    // "HX"
constexpr uint16_t kSignatureHFS = 0x4244;     // "BD", a classic volume that may wrap an HFS+ one
constexpr uint64_t kHeaderOffset = 1024;
constexpr uint32_t kHeaderSize = 512;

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
constexpr uint32_t kAttributesFileID = 8;
constexpr uint32_t kFirstUserID = 16;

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

// Attribute record types.
constexpr uint32_t kAttributeInlineData = 0x10;
constexpr uint32_t kAttributeForkData = 0x20;
constexpr uint32_t kAttributeExtents = 0x30;

// B-tree node kinds and header attributes.
constexpr int8_t kLeafNode = -1;
constexpr int8_t kIndexNode = 0;
constexpr int8_t kHeaderNode = 1;
constexpr uint32_t kNodeDescriptorSize = 14;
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

struct Extent {
    uint32_t startBlock = 0;
    uint32_t blockCount = 0;
};

// HFSPlusForkData: 80 bytes.
struct ForkData {
    uint64_t logicalSize = 0;
    uint32_t clumpSize = 0;
    uint32_t totalBlocks = 0;
    std::array<Extent, 8> extents{};

    static ForkData parse(const uint8_t* p) {
        ForkData fork;
        fork.logicalSize = get64(p);
        fork.clumpSize = get32(p + 8);
        fork.totalBlocks = get32(p + 12);
        for (int i = 0; i < 8; ++i)
            fork.extents[size_t(i)] = {get32(p + 16 + 8 * i), get32(p + 20 + 8 * i)};
        return fork;
    }
    void store(uint8_t* p) const {
        put64(p, logicalSize);
        put32(p + 8, clumpSize);
        put32(p + 12, totalBlocks);
        for (int i = 0; i < 8; ++i) {
            put32(p + 16 + 8 * i, extents[size_t(i)].startBlock);
            put32(p + 20 + 8 * i, extents[size_t(i)].blockCount);
        }
    }
};
constexpr uint32_t kForkDataSize = 80;

// Offsets of the volume header's fields.
namespace header {
constexpr int signature = 0, version = 2, attributes = 4, lastMountedVersion = 8, journalInfoBlock = 12,
              createDate = 16, modifyDate = 20, backupDate = 24, checkedDate = 28, fileCount = 32,
              folderCount = 36, blockSize = 40, totalBlocks = 44, freeBlocks = 48, nextAllocation = 52,
              rsrcClumpSize = 56, dataClumpSize = 60, nextCatalogID = 64, writeCount = 68,
              encodingsBitmap = 72, finderInfo = 80, allocationFile = 112, extentsFile = 192,
              catalogFile = 272, attributesFile = 352, startupFile = 432;
}

} // namespace vantle::platform::hfsplus::format
