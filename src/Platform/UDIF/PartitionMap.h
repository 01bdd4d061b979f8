#pragma once

#include "Platform/UDIF/SectorSource.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vantle::platform::udif {

// One partition found in a disk's partition map, in bytes.
struct DiskPartition {
    QString type; // "Apple_HFS", "Apple_APFS", "Apple_Free", or the GPT type GUID for others
    QString name;
    uint64_t offset = 0;
    uint64_t length = 0;

    bool operator==(const DiskPartition&) const = default;
};

namespace PartitionMap {

// The partitions of a disk with a GUID or Apple partition map; a disk that is a bare HFS+
// volume or APFS container gives one partition covering it; anything else none. Every offset read
// from the map is checked against the disk's size.
std::vector<DiskPartition> read(SectorSource& disk);
// The first HFS+ volume of the disk: where the volume reader starts.
std::optional<DiskPartition> hfsVolume(SectorSource& disk);
// Whether the disk holds an APFS container: a partition of APFS's type, or one that starts with
// an APFS container superblock. Such disks are named as what they are, not as disks with no
// volume.
bool holdsAPFS(SectorSource& disk);

} // namespace PartitionMap

} // namespace vantle::platform::udif
