#pragma once

#include "Platform/UDIF/ChunkType.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace vantle::platform::udif::test {

// One chunk of a hand-made image: its kind, its sectors and the bytes stored for it.
// `expanded` is what it reads as (left empty for zero fill and ignore chunks).
struct HandMadeChunk {
    // A chunk with nothing stored: zero fill or ignore.
    HandMadeChunk(ChunkType type, uint64_t sectorCount) : type(type), sectorCount(sectorCount) {}
    HandMadeChunk(ChunkType type, QByteArray stored, QByteArray expanded, int64_t sharedOffset = -1)
        : type(type), sectorCount(uint64_t(expanded.size()) / 512), stored(std::move(stored)),
          expanded(std::move(expanded)), sharedOffset(sharedOffset) {}

    ChunkType type = ChunkType::Raw;
    uint64_t sectorCount = 0;
    QByteArray stored;
    QByteArray expanded;
    // Where its stored bytes lie in the data fork; by default after those of the chunk before.
    int64_t sharedOffset = -1;
};

struct HandMadeTable {
    HandMadeTable(QString name, std::vector<HandMadeChunk> chunks)
        : name(std::move(name)), chunks(std::move(chunks)) {}

    QString name;
    std::vector<HandMadeChunk> chunks;
    // Unset: the Mac's checksum, over the expanded bytes of every chunk but ignore chunks.
    bool checksummed = true;
    int64_t checksumOverride = -1;
};

// A UDIF image laid out as a Mac writes one, built byte by byte with zlib's crc32 rather than
// our writer: one block table per entry in disk order, data fork checksum, master checksum.
QByteArray handMadeImage(const std::vector<HandMadeTable>& tables);

// An image of one sector whose trailer names `propertyList` as its property list, whatever it
// holds.
QByteArray imageAroundPropertyList(const QByteArray& propertyList);

// ADC as the Mac's oldest images store it, using literal runs only (the reader must still
// expand them); enough to make a UDCO image.
QByteArray adcLiterals(const QByteArray& bytes);

} // namespace vantle::platform::udif::test
