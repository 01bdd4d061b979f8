#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace vantle::platform::lzfse::testing {

// Compresses one chunk; nothing keeps the chunk raw.
using ChunkCompressor = std::function<std::optional<QByteArray>(const QByteArray& chunk)>;

// Writes the smallest disk image 7-Zip accepts around LZFSE chunks: one partition holding
// `data` (padded with zeros to whole 512-byte sectors), cut into `chunkSize` chunks, a "blkx"
// table naming each chunk LZFSE or raw, and the "koly" trailer with CRC32 checksums.
bool writeUDIFImage(const QString& path, const QByteArray& data, qsizetype chunkSize,
                    const ChunkCompressor& compress);

} // namespace vantle::platform::lzfse::testing
