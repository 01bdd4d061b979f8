/*
 * Builds disk images in memory, so tests can feed the reader layouts and faults of their choosing.
 * An image is the data fork, then the property list, then the trailer, which is encoded last
 * because it holds the lengths, offsets and checksums of the parts before it. Block tables travel
 * as data entries inside the property list.
 */
#include "HandMadeImage.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/PropertyListData.h"
#include "Platform/PropertyListTree.h"
#include "Platform/UDIF/BlockTable.h"
#include "Platform/UDIF/ImageTrailer.h"

#include <QtEndian>
#include <zlib.h>

namespace vantle::platform::udif::test {

namespace {

// Passing an earlier result as `crc` continues that checksum, so pieces fed in order give the same
// value as their bytes joined together.
uint32_t crcOf(const QByteArray& bytes, uint32_t crc = 0) {
    return uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

} // namespace

QByteArray handMadeImage(const std::vector<HandMadeTable>& tables) {
    QByteArray dataFork;
    QByteArray master;
    // A node put into a dictionary or array belongs to that container, so the root alone stands
    // for the whole tree.
    const PropertyListTree root(plist_new_dict());
    plist_t fork = plist_new_dict();
    plist_dict_set_item(root.get(), "resource-fork", fork);
    plist_t blkx = plist_new_array();
    plist_dict_set_item(fork, "blkx", blkx);
    uint64_t sector = 0;
    for (size_t t = 0; t < tables.size(); ++t) {
        const HandMadeTable& hand = tables[t];
        BlockTable table;
        table.firstSector = sector;
        // The first table gets -1, stored as 0xFFFFFFFF, and the next gets 0. The ID string below
        // follows the same count.
        table.blockDescriptor = uint32_t(int(t) - 1);
        table.buffersNeeded = 0x208;
        uint32_t crc = 0;
        for (const HandMadeChunk& chunk : hand.chunks) {
            // A shared offset points the chunk at bytes placed elsewhere in the fork, and nothing
            // is appended for it, so two chunks can name the same bytes.
            const uint64_t offset =
                chunk.sharedOffset >= 0 ? uint64_t(chunk.sharedOffset) : uint64_t(dataFork.size());
            // The table's sector count so far is this chunk's first sector, so it may grow only
            // afterwards: chunks of 8 and 4 sectors start at 0 and 8.
            table.chunks.push_back(
                {chunk.type, table.sectorCount, chunk.sectorCount, offset, uint64_t(chunk.stored.size())});
            if (chunk.sharedOffset < 0)
                dataFork += chunk.stored;
            table.sectorCount += chunk.sectorCount;
            // Skipping here also avoids building the zeros of a huge chunk: 2^40 sectors would
            // need 512 TiB of memory.
            if (hand.checksumOverride >= 0)
                continue;
            if (chunk.type == ChunkType::ZeroFill)
                crc = crcOf(QByteArray(qsizetype(chunk.sectorCount * 512), '\0'), crc);
            else if (chunk.type != ChunkType::Ignore)
                crc = crcOf(chunk.expanded, crc);
        }
        sector += table.sectorCount;
        table.checksumType = hand.checksummed ? ImageTrailer::kChecksumCRC32 : ImageTrailer::kChecksumNone;
        table.checksum = hand.checksumOverride >= 0 ? uint32_t(hand.checksumOverride) : crc;
        // The master checksum covers the tables' checksums as big-endian words in table order,
        // leaving out tables without one.
        if (hand.checksummed)
            binary::appendBE32(master, table.checksum);
        const QByteArray encoded = table.encode();
        const QByteArray name = hand.name.toUtf8();
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "Attributes", plist_new_string("0x0050"));
        plist_dict_set_item(entry, "CFName", plist_new_string(name.constData()));
        plist_dict_set_item(entry, "Data", plist_new_data(encoded.constData(), uint64_t(encoded.size())));
        plist_dict_set_item(entry, "ID", plist_new_string(QByteArray::number(int(t) - 1).constData()));
        plist_dict_set_item(entry, "Name", plist_new_string(name.constData()));
        plist_array_append_item(blkx, entry);
    }
    const QByteArray xml = PropertyListData::xml(root.get());
    ImageTrailer trailer;
    trailer.dataForkLength = uint64_t(dataFork.size());
    trailer.dataChecksumType = ImageTrailer::kChecksumCRC32;
    trailer.dataChecksum = crcOf(dataFork);
    trailer.propertyListOffset = uint64_t(dataFork.size());
    trailer.propertyListLength = uint64_t(xml.size());
    trailer.masterChecksumType = ImageTrailer::kChecksumCRC32;
    trailer.masterChecksum = crcOf(master);
    trailer.sectorCount = sector;
    return dataFork + xml + trailer.encode();
}

// The trailer's checksum fits the data fork, so the property list is the part under test.
QByteArray imageAroundPropertyList(const QByteArray& propertyList) {
    const QByteArray dataFork(512, '\0');
    ImageTrailer trailer;
    trailer.dataForkLength = uint64_t(dataFork.size());
    trailer.dataChecksumType = ImageTrailer::kChecksumCRC32;
    trailer.dataChecksum = crcOf(dataFork);
    trailer.propertyListOffset = uint64_t(dataFork.size());
    trailer.propertyListLength = uint64_t(propertyList.size());
    trailer.sectorCount = 1;
    return dataFork + propertyList + trailer.encode();
}

QByteArray adcLiterals(const QByteArray& bytes) {
    QByteArray out;
    for (qsizetype at = 0; at < bytes.size(); at += 128) {
        const qsizetype run = std::min<qsizetype>(128, bytes.size() - at);
        // The low seven bits hold the run length less one: 128 bytes give 0xFF and one byte gives
        // 0x80. An input of 130 bytes becomes 0xFF with 128 bytes, then 0x81 with 2, which is 132
        // bytes in all.
        out += char(0x80 | (run - 1));
        out += bytes.mid(at, run);
    }
    return out;
}

} // namespace vantle::platform::udif::test
