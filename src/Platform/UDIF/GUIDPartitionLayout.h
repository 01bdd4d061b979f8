#pragma once

#include "Platform/UDIF/PartitionEntry.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace vantle::platform::udif {

// The disk around one HFS+ volume, as hdiutil lays it out for "create -fs HFS+": a GUID
// partition map (protective MBR, primary header and table, the Apple_HFS partition on a
// 4 KiB boundary, backup table and header at the end). Macs mount it, and 7-Zip parses it.
class GUIDPartitionLayout {
public:
    static constexpr uint64_t kSectorSize = 512;
    static constexpr uint64_t kPartitionFirstSector = 40;

    // `volumeBytes` is rounded up to whole 4 KiB blocks.
    explicit GUIDPartitionLayout(uint64_t volumeBytes);

    uint64_t diskBytes() const { return m_diskSectors * kSectorSize; }
    uint64_t volumeOffset() const { return kPartitionFirstSector * kSectorSize; }
    uint64_t volumeBytes() const { return m_volumeSectors * kSectorSize; }

    // The bytes of the map: the first 40 sectors and the last 33 of the disk.
    QByteArray head() const;
    QByteArray tail() const;
    uint64_t tailOffset() const { return (m_diskSectors - 33) * kSectorSize; }

    // The "blkx" entries, one per region of the map, with hdiutil's names.
    std::vector<PartitionEntry> entries() const;

private:
    QByteArray header(bool primary, uint32_t tableCRC) const;
    QByteArray table() const;

    uint64_t m_volumeSectors = 0;
    uint64_t m_diskSectors = 0;
    QByteArray m_diskGUID;
    QByteArray m_partitionGUID;
};

} // namespace vantle::platform::udif
