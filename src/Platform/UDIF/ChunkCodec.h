#pragma once

#include "Platform/UDIF/ChunkType.h"

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace vantle::platform::udif {

// Packs one chunk. Returns false when the codec failed; the caller then stores the chunk raw.
using CompressFunction = bool (*)(const char* input, size_t inputSize, int level, QByteArray& output);
// Unpacks one chunk into exactly `outputSize` bytes; false when the stream is damaged or
// yields any other length.
using DecompressFunction = bool (*)(const char* input, size_t inputSize, char* output, size_t outputSize);

// One compressed chunk kind: a codec that is not part of the build has null functions, and
// reading or writing it fails with `unavailableMessage()`.
struct ChunkCodec {
    ChunkType type;
    const char* name;
    CompressFunction compress;
    DecompressFunction decompress;
};

namespace ChunkCodecs {

// The codec of a compressed chunk kind; null for kinds that are not compressed.
const ChunkCodec* find(ChunkType type);
QString unavailableMessage(const ChunkCodec& codec);

} // namespace ChunkCodecs

} // namespace vantle::platform::udif
