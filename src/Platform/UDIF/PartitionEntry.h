#pragma once

#include <QString>
#include <cstdint>

namespace vantle::platform::udif {

// One entry of an image's "blkx" list: a named run of the disk's sectors, such as
// "disk image (Apple_HFS : 4)". The entries of an image cover its sectors in order.
struct PartitionEntry {
    QString name;
    int id = 0; // -1 for the protective MBR or the driver map before the partition map
    uint32_t attributes = 0x50;
    uint64_t firstSector = 0;
    uint64_t sectorCount = 0;

    bool operator==(const PartitionEntry&) const = default;
};

} // namespace vantle::platform::udif
