#include "Platform/UDIF/BlockTable.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/Localization.h"
#include "Platform/UDIF/UDIFError.h"

namespace vantle::platform::udif {

namespace {
constexpr int kHeaderSize = 204;
constexpr int kChunkSize = 40;
constexpr uint32_t kVersion = 1;

bool isKnown(ChunkType type) {
    switch (type) {
    case ChunkType::ZeroFill:
    case ChunkType::Raw:
    case ChunkType::Ignore:
    case ChunkType::ADC:
    case ChunkType::Zlib:
    case ChunkType::Bzip2:
    case ChunkType::LZFSE:
    case ChunkType::LZMA:
    case ChunkType::Comment:
    case ChunkType::Terminator:
        return true;
    }
    return false;
}
} // namespace

QByteArray BlockTable::encode() const {
    QByteArray bytes(kHeaderSize + kChunkSize * qsizetype(chunks.size() + 1), '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    memcpy(p, "mish", 4);
    binary::storeBE32(p + 4, kVersion);
    binary::storeBE64(p + 8, firstSector);
    binary::storeBE64(p + 16, sectorCount);
    binary::storeBE64(p + 24, dataOffset);
    binary::storeBE32(p + 32, buffersNeeded);
    binary::storeBE32(p + 36, blockDescriptor);
    binary::storeBE32(p + 64, checksumType);
    binary::storeBE32(p + 68, checksumType ? 32 : 0);
    binary::storeBE32(p + 72, checksum);
    binary::storeBE32(p + 200, uint32_t(chunks.size() + 1));
    unsigned char* entry = p + kHeaderSize;
    uint64_t end = 0;
    for (const Chunk& chunk : chunks) {
        binary::storeBE32(entry, uint32_t(chunk.type));
        binary::storeBE64(entry + 8, chunk.firstSector);
        binary::storeBE64(entry + 16, chunk.sectorCount);
        binary::storeBE64(entry + 24, chunk.dataOffset);
        binary::storeBE64(entry + 32, chunk.dataLength);
        end = chunk.firstSector + chunk.sectorCount;
        entry += kChunkSize;
    }
    // The terminator marks the end of the table's sectors.
    binary::storeBE32(entry, uint32_t(ChunkType::Terminator));
    binary::storeBE64(entry + 8, end);
    if (!chunks.empty())
        binary::storeBE64(entry + 24, chunks.back().dataOffset + chunks.back().dataLength);
    return bytes;
}

BlockTable BlockTable::decode(const QByteArray& bytes) {
    const auto damaged = [](const QString& why) {
        return UDIFError(localized("A block table of the disk image is damaged: %1").arg(why));
    };
    if (bytes.size() < kHeaderSize || !bytes.startsWith("mish"))
        throw damaged(localized("it has no \"mish\" signature."));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    BlockTable table;
    table.firstSector = binary::loadBE64(p + 8);
    table.sectorCount = binary::loadBE64(p + 16);
    table.dataOffset = binary::loadBE64(p + 24);
    table.buffersNeeded = binary::loadBE32(p + 32);
    table.blockDescriptor = binary::loadBE32(p + 36);
    table.checksumType = binary::loadBE32(p + 64);
    table.checksum = binary::loadBE32(p + 72);
    const uint64_t count = binary::loadBE32(p + 200);
    if (uint64_t(bytes.size()) < kHeaderSize + count * kChunkSize)
        throw damaged(localized("it lists %1 chunks but holds fewer.").arg(count));
    uint64_t nextSector = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* entry = p + kHeaderSize + i * kChunkSize;
        const auto type = ChunkType(binary::loadBE32(entry));
        if (!isKnown(type))
            throw damaged(localized("chunk %1 has the unknown kind 0x%2.")
                              .arg(i)
                              .arg(uint32_t(type), 8, 16, QLatin1Char('0')));
        if (type == ChunkType::Terminator)
            break;
        if (type == ChunkType::Comment)
            continue;
        Chunk chunk;
        chunk.type = type;
        chunk.firstSector = binary::loadBE64(entry + 8);
        chunk.sectorCount = binary::loadBE64(entry + 16);
        chunk.dataOffset = binary::loadBE64(entry + 24);
        chunk.dataLength = binary::loadBE64(entry + 32);
        if (chunk.firstSector < nextSector || chunk.sectorCount > table.sectorCount ||
            chunk.firstSector > table.sectorCount - chunk.sectorCount)
            throw damaged(localized("chunk %1 lies outside its table or overlaps the one before.").arg(i));
        if (chunk.dataOffset + chunk.dataLength < chunk.dataOffset)
            throw damaged(localized("chunk %1 has an impossible length.").arg(i));
        nextSector = chunk.firstSector + chunk.sectorCount;
        if (chunk.sectorCount > 0)
            table.chunks.push_back(chunk);
    }
    return table;
}

} // namespace vantle::platform::udif
