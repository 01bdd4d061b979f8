#pragma once

#include "Platform/UDIF/ChunkType.h"

#include <cstdint>

namespace vantle::platform::udif {

// Where one chunk of an image lies: its sectors on the disk and its bytes in the file.
struct ChunkLocation {
    ChunkType type = ChunkType::ZeroFill;
    uint64_t firstSector = 0; // on the whole disk
    uint64_t sectorCount = 0;
    uint64_t fileOffset = 0; // none for chunks that store no bytes
    uint64_t length = 0;

    bool operator==(const ChunkLocation&) const = default;
};

} // namespace vantle::platform::udif
