#pragma once

#include "Platform/UDIF/ChunkType.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace vantle::platform::udif {

// One run of sectors of a block table and where its bytes lie in the data fork.
struct Chunk {
    ChunkType type = ChunkType::Raw;
    uint64_t firstSector = 0; // relative to the table's first sector
    uint64_t sectorCount = 0;
    uint64_t dataOffset = 0; // relative to the data fork, plus the table's dataOffset
    uint64_t dataLength = 0;

    bool operator==(const Chunk&) const = default;
};

// A "mish" block table: how one partition's sectors are stored, with the CRC32 of the
// partition's expanded bytes. One table per entry of the property list's "blkx" array.
struct BlockTable {
    static constexpr uint64_t kSectorSize = 512;

    uint64_t firstSector = 0;
    uint64_t sectorCount = 0;
    uint64_t dataOffset = 0;
    uint32_t buffersNeeded = 0;
    uint32_t blockDescriptor = 0; // the partition's number, 0xffffffff for the one before the map
    uint32_t checksumType = 0;
    uint32_t checksum = 0;
    std::vector<Chunk> chunks; // without comments and the terminator

    bool operator==(const BlockTable&) const = default;

    QByteArray encode() const;
    // Throws UDIFError when the table is damaged: wrong signature, a length that runs past
    // the bytes, chunks outside the table or out of order.
    static BlockTable decode(const QByteArray& bytes);
};

} // namespace vantle::platform::udif
