/*
 * Holds the volume header as a struct of plain integers, fork records and raw bytes, next to a
 * table that ties each byte offset to the member it belongs to. FixedLayout takes the struct as
 * its template argument and reaches the private table through friendship, and the parse that
 * readers call on the struct is inherited from there. A field therefore exists in three places
 * that must agree: its offset, its member and its table entry.
 */
#pragma once

#include "Platform/HFSPlus/FieldLayout.h"
#include "Platform/HFSPlus/ForkData.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vantle::platform::hfsplus::format {

// Offsets of the volume header's fields.
namespace header {
// Each offset is the one before plus that field's width: the bitmap at 72 takes 8 bytes, so the
// Finder info starts at 80; its 32 bytes end at 112, and five forks of 80 bytes lead from there to
// 512.
constexpr int kSignature = 0, kVersion = 2, kAttributes = 4, kLastMountedVersion = 8, kJournalInfoBlock = 12,
              kCreateDate = 16, kModifyDate = 20, kBackupDate = 24, kCheckedDate = 28, kFileCount = 32,
              kFolderCount = 36, kBlockSize = 40, kTotalBlocks = 44, kFreeBlocks = 48, kNextAllocation = 52,
              kRsrcClumpSize = 56, kDataClumpSize = 60, kNextCatalogID = 64, kWriteCount = 68,
              kEncodingsBitmap = 72, kFinderInfo = 80, kAllocationFile = 112, kExtentsFile = 192,
              kCatalogFile = 272, kAttributesFile = 352, kStartupFile = 432;
}

// HFSPlusVolumeHeader: the 512 bytes at 1024 bytes into the volume, repeated 1024 bytes before
// its end.
struct VolumeHeader : FixedLayout<VolumeHeader> {
    uint16_t signature = 0, version = 0;
    uint32_t attributes = 0, lastMountedVersion = 0, journalInfoBlock = 0;
    // Local time, unlike every other date of the format.
    uint32_t createDate = 0, modifyDate = 0, backupDate = 0, checkedDate = 0;
    uint32_t fileCount = 0, folderCount = 0;
    // The volume's size is blockSize times totalBlocks, which outgrows 32 bits: 4096 times
    // 2,097,152 is already 8 GiB, so the product has to be taken in 64 bits.
    uint32_t blockSize = 0, totalBlocks = 0, freeBlocks = 0, nextAllocation = 0;
    uint32_t rsrcClumpSize = 0, dataClumpSize = 0, nextCatalogID = 0, writeCount = 0;
    uint64_t encodingsBitmap = 0;
    std::array<uint8_t, 32> finderInfo{};
    ForkData allocationFile, extentsFile, catalogFile, attributesFile, startupFile;

    // Compares member by member, so two headers that differ in nothing but writeCount or a date
    // are unequal.
    bool operator==(const VolumeHeader&) const = default;

    static constexpr uint32_t kSize = kHeaderSize;

private:
    friend FixedLayout<VolumeHeader>;
    using H = VolumeHeader;
    // The element type is deduced, which std::array allows only when all entries have one type;
    // field must therefore return the same type for an integer, a byte array and a fork.
    static constexpr std::array kFields{field(header::kSignature, &H::signature),
                                        field(header::kVersion, &H::version),
                                        field(header::kAttributes, &H::attributes),
                                        field(header::kLastMountedVersion, &H::lastMountedVersion),
                                        field(header::kJournalInfoBlock, &H::journalInfoBlock),
                                        field(header::kCreateDate, &H::createDate),
                                        field(header::kModifyDate, &H::modifyDate),
                                        field(header::kBackupDate, &H::backupDate),
                                        field(header::kCheckedDate, &H::checkedDate),
                                        field(header::kFileCount, &H::fileCount),
                                        field(header::kFolderCount, &H::folderCount),
                                        field(header::kBlockSize, &H::blockSize),
                                        field(header::kTotalBlocks, &H::totalBlocks),
                                        field(header::kFreeBlocks, &H::freeBlocks),
                                        field(header::kNextAllocation, &H::nextAllocation),
                                        field(header::kRsrcClumpSize, &H::rsrcClumpSize),
                                        field(header::kDataClumpSize, &H::dataClumpSize),
                                        field(header::kNextCatalogID, &H::nextCatalogID),
                                        field(header::kWriteCount, &H::writeCount),
                                        field(header::kEncodingsBitmap, &H::encodingsBitmap),
                                        field(header::kFinderInfo, &H::finderInfo),
                                        field(header::kAllocationFile, &H::allocationFile),
                                        field(header::kExtentsFile, &H::extentsFile),
                                        field(header::kCatalogFile, &H::catalogFile),
                                        field(header::kAttributesFile, &H::attributesFile),
                                        field(header::kStartupFile, &H::startupFile)};
};

} // namespace vantle::platform::hfsplus::format
