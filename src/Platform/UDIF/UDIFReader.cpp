#include "Platform/UDIF/UDIFReader.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/Localization.h"
#include "Platform/PropertyListReader.h"
#include "Platform/UDIF/CRC32.h"
#include "Platform/UDIF/PartitionMap.h"
#include "Platform/UDIF/UDIFError.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>

namespace vantle::platform::udif {

namespace {

// Bounds that keep a damaged or hostile image from making the reader allocate without end.
constexpr uint64_t kMaxPropertyList = 64u << 20;
constexpr uint64_t kMaxChunkBytes = 64u << 20;
constexpr size_t kStreamBlock = 4u << 20;
constexpr uint64_t kMaxDiskSectors = uint64_t(1) << 54;
// How much disk the compressed chunks of an image may expand to, against the image file's size.
// Deflate, the codec of the Mac's usual format, cannot expand any stream more than 1032 times;
// the other codecs can, but a real image stays far below that in total because the Mac and our
// writer store runs of zeros as zero-fill or ignore chunks rather than compressing them. The
// allowance lets a tiny image hold a few chunks whatever their ratio. Beyond this, a few
// hundred bytes of table could demand gigabytes of decompression.
constexpr uint64_t kMaxExpansion = 1032;
constexpr uint64_t kExpansionAllowance = 16u << 20;
constexpr uint64_t kSectorSize = BlockTable::kSectorSize;

QString stringOf(const PropertyList::Value& dictionary, const char* key) {
    const std::optional<QByteArrayView> value = dictionary.value(key).bytes(PropertyList::Type::String);
    return value ? QString::fromUtf8(value->first(std::min<qsizetype>(value->size(), 4096))) : QString();
}

UDIFError damaged(const QString& why) {
    return UDIFError(localized("The disk image is damaged: %1").arg(why));
}

bool isZeroKind(ChunkType type) {
    return type == ChunkType::ZeroFill || type == ChunkType::Ignore;
}

// Encrypted images keep their whole UDIF image, trailer included, behind a header of their own:
// "encrcdsa" at the front of the file, or "cdsaencr" at its very end in the older layout.
bool isEncrypted(RawFile& file, uint64_t fileSize) {
    char signature[8];
    if (fileSize < sizeof signature)
        return false;
    file.read(0, signature, sizeof signature);
    if (memcmp(signature, "encrcdsa", sizeof signature) == 0)
        return true;
    file.read(fileSize - sizeof signature, signature, sizeof signature);
    return memcmp(signature, "cdsaencr", sizeof signature) == 0;
}

} // namespace

UDIFReader::UDIFReader(const QString& path) : m_file(path) {
    const uint64_t fileSize = m_file.size();
    if (isEncrypted(m_file, fileSize))
        throw UDIFError(
            localized("\"%1\" is an encrypted disk image; encrypted images cannot be read here.").arg(path));
    if (fileSize < uint64_t(ImageTrailer::kSize))
        throw UDIFError(localized("\"%1\" is too short to be a disk image.").arg(path));
    QByteArray trailer(ImageTrailer::kSize, '\0');
    m_file.read(fileSize - ImageTrailer::kSize, trailer.data(), size_t(trailer.size()));
    if (trailer.startsWith("koly"))
        openUDIF(fileSize, trailer);
    else
        openRawDisk(fileSize);
}

void UDIFReader::openUDIF(uint64_t fileSize, const QByteArray& trailer) {
    m_trailer = ImageTrailer::decode(trailer);
    const uint64_t body = fileSize - ImageTrailer::kSize;
    const ImageTrailer& t = m_trailer;
    if (t.dataForkOffset > body || t.dataForkLength > body - t.dataForkOffset)
        throw damaged(localized("its data fork runs past the end of the file."));
    if (t.propertyListLength == 0)
        throw UDIFError(
            localized("The disk image has no XML block list; images of this older kind are not supported."));
    if (t.propertyListOffset > body || t.propertyListLength > body - t.propertyListOffset ||
        t.propertyListLength > kMaxPropertyList)
        throw damaged(localized("its property list runs past the end of the file."));
    QByteArray propertyList(qsizetype(t.propertyListLength), '\0');
    m_file.read(t.propertyListOffset, propertyList.data(), size_t(propertyList.size()));
    readTables(propertyList);
    index(fileSize);
    m_format = detectFormat();
}

// A file without a trailer is a raw disk when it holds what the Mac would find on a disk: a
// partition map or a volume at its start. Anything else is no disk image at all.
void UDIFReader::openRawDisk(uint64_t fileSize) {
    m_format = ImageFormat::RAW;
    m_sectorCount = fileSize / kSectorSize;
    m_chunks = {{ChunkType::Raw, 0, m_sectorCount, 0, m_sectorCount * kSectorSize}};
    if (m_sectorCount == 0 || PartitionMap::read(*this).empty())
        throw UDIFError(
            localized("The file is not a disk image: it has no \"koly\" trailer at its end, and no "
                      "partition map or volume at its start."));
    m_partitions = {{QStringLiteral("whole disk"), 0, 0x50, 0, m_sectorCount}};
}

void UDIFReader::readTables(const QByteArray& propertyList) {
    const PropertyList list = PropertyListReader::read(propertyList);
    const PropertyList::Value root = list.root();
    if (!root.isDictionary())
        throw damaged(localized("its property list cannot be read."));
    const PropertyList::Value blkx = root.value("resource-fork").value("blkx");
    if (!blkx.isArray() || blkx.size() == 0)
        throw damaged(localized("its property list has no \"blkx\" block list."));
    const qsizetype count = blkx.size();
    for (qsizetype i = 0; i < count; ++i) {
        const PropertyList::Value entry = blkx.at(i);
        const std::optional<QByteArray> tableBytes = entry.value("Data").data();
        if (!tableBytes)
            throw damaged(localized("entry %1 of its block list has no data.").arg(i));
        BlockTable table = BlockTable::decode(*tableBytes);

        PartitionEntry partition;
        partition.name = stringOf(entry, "CFName");
        if (partition.name.isEmpty())
            partition.name = stringOf(entry, "Name");
        bool ok = false;
        partition.id = stringOf(entry, "ID").toInt(&ok);
        if (!ok)
            partition.id = int(i) - 1;
        const uint32_t attributes = stringOf(entry, "Attributes").toUInt(&ok, 0);
        partition.attributes = ok ? attributes : 0x50;
        partition.firstSector = table.firstSector;
        partition.sectorCount = table.sectorCount;
        m_partitions.push_back(partition);
        m_tables.push_back(std::move(table));
    }
}

void UDIFReader::index(uint64_t fileSize) {
    const uint64_t dataEnd = m_trailer.dataForkOffset + m_trailer.dataForkLength;
    uint64_t end = 0;
    uint64_t compressedExpansion = 0;
    for (const BlockTable& table : m_tables) {
        if (table.firstSector + table.sectorCount < table.firstSector ||
            table.firstSector + table.sectorCount > kMaxDiskSectors)
            throw damaged(localized("a block table has an impossible length."));
        end = std::max(end, table.firstSector + table.sectorCount);
        for (const Chunk& chunk : table.chunks) {
            ChunkLocation located{chunk.type, table.firstSector + chunk.firstSector, chunk.sectorCount, 0,
                                  chunk.dataLength};
            if (!isZeroKind(chunk.type)) {
                const uint64_t offset = m_trailer.dataForkOffset + table.dataOffset + chunk.dataOffset;
                if (offset < m_trailer.dataForkOffset || offset > dataEnd ||
                    chunk.dataLength > dataEnd - offset)
                    throw damaged(localized("a chunk lies outside the data fork."));
                if (chunk.type != ChunkType::Raw &&
                    (chunk.dataLength > kMaxChunkBytes || chunk.sectorCount > kMaxChunkBytes / kSectorSize))
                    throw damaged(
                        localized("a compressed chunk is larger than %1 MiB.").arg(kMaxChunkBytes >> 20));
                if (chunk.type == ChunkType::Raw && chunk.dataLength != chunk.sectorCount * kSectorSize)
                    throw damaged(localized("a raw chunk's length does not match its sectors."));
                if (chunk.type != ChunkType::Raw)
                    compressedExpansion += chunk.sectorCount * kSectorSize;
                located.fileOffset = offset;
            }
            m_chunks.push_back(located);
        }
    }
    // Each stored byte belongs to one chunk: chunks sharing their bytes would let a small file
    // expand the same stream again and again.
    std::vector<const ChunkLocation*> stored;
    for (const ChunkLocation& chunk : m_chunks)
        if (!isZeroKind(chunk.type) && chunk.length > 0)
            stored.push_back(&chunk);
    std::sort(stored.begin(), stored.end(),
              [](const ChunkLocation* a, const ChunkLocation* b) { return a->fileOffset < b->fileOffset; });
    for (size_t i = 1; i < stored.size(); ++i)
        if (stored[i - 1]->fileOffset + stored[i - 1]->length > stored[i]->fileOffset)
            throw damaged(localized("two chunks share the same stored bytes."));
    if (compressedExpansion > kMaxExpansion * fileSize + kExpansionAllowance)
        throw damaged(
            localized("its compressed chunks claim %1 bytes of disk, more than a file of %2 bytes can hold.")
                .arg(compressedExpansion)
                .arg(fileSize));

    std::sort(m_chunks.begin(), m_chunks.end(),
              [](const ChunkLocation& a, const ChunkLocation& b) { return a.firstSector < b.firstSector; });
    for (size_t i = 1; i < m_chunks.size(); ++i)
        if (m_chunks[i - 1].firstSector + m_chunks[i - 1].sectorCount > m_chunks[i].firstSector)
            throw damaged(localized("two block tables claim the same sectors."));
    if (m_trailer.sectorCount != 0 && end > m_trailer.sectorCount)
        throw damaged(
            localized("its block tables reach past the disk's %1 sectors.").arg(m_trailer.sectorCount));
    m_sectorCount = std::max(end, m_trailer.sectorCount);
    if (m_sectorCount > kMaxDiskSectors)
        throw damaged(localized("its disk size is impossible."));
}

ImageFormat UDIFReader::detectFormat() const {
    for (const ChunkLocation& chunk : m_chunks) {
        switch (chunk.type) {
        case ChunkType::Zlib:
            return ImageFormat::UDZO;
        case ChunkType::ADC:
            return ImageFormat::UDCO;
        case ChunkType::Bzip2:
            return ImageFormat::UDBZ;
        case ChunkType::LZFSE:
            return ImageFormat::ULFO;
        case ChunkType::LZMA:
            return ImageFormat::ULMO;
        default:
            break;
        }
    }
    return inPlaceOffset() ? ImageFormat::UDRW : ImageFormat::UDRO;
}

std::optional<uint64_t> UDIFReader::verbatimOffset() const {
    if (isRaw())
        return 0;
    return inPlaceOffset();
}

std::optional<uint64_t> UDIFReader::inPlaceOffset() const {
    // A read/write image keeps no checksums (they would go stale with every write) and stores
    // every sector raw at its own place, so writing the disk's bytes into the file is enough.
    // The Mac opens a raw disk read-only.
    if (isRaw() || m_trailer.dataChecksumType != ImageTrailer::kChecksumNone ||
        m_trailer.masterChecksumType != ImageTrailer::kChecksumNone)
        return std::nullopt;
    uint64_t next = 0;
    for (const ChunkLocation& chunk : m_chunks) {
        if (chunk.type != ChunkType::Raw || chunk.firstSector != next ||
            chunk.fileOffset != m_trailer.dataForkOffset + chunk.firstSector * kSectorSize)
            return std::nullopt;
        next = chunk.firstSector + chunk.sectorCount;
    }
    if (next != m_sectorCount)
        return std::nullopt;
    return m_trailer.dataForkOffset;
}

std::vector<PartitionEntry> UDIFReader::coveringLayout() const {
    std::vector<PartitionEntry> sorted = m_partitions;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PartitionEntry& a, const PartitionEntry& b) {
        return a.firstSector < b.firstSector;
    });
    std::vector<PartitionEntry> layout;
    uint64_t next = 0;
    int freeID = 1000;
    const auto addFree = [&](uint64_t end) {
        if (end > next)
            layout.push_back(
                {QStringLiteral(" (Apple_Free : %1)").arg(freeID), freeID, 0x50, next, end - next});
        ++freeID;
    };
    for (const PartitionEntry& entry : sorted) {
        if (entry.sectorCount == 0)
            continue;
        addFree(entry.firstSector);
        layout.push_back(entry);
        next = entry.firstSector + entry.sectorCount;
    }
    addFree(m_sectorCount);
    return layout;
}

std::vector<ChunkLocation>::const_iterator UDIFReader::chunkEndingAfter(uint64_t sector) const {
    return std::upper_bound(m_chunks.begin(), m_chunks.end(), sector, [](uint64_t s, const ChunkLocation& c) {
        return s < c.firstSector + c.sectorCount;
    });
}

void UDIFReader::read(uint64_t offset, char* buffer, size_t length) {
    if (offset > size() || length > size() - offset)
        throw UDIFError(localized("A read past the end of the disk image was asked for."));
    while (length > 0) {
        const uint64_t sector = offset / kSectorSize;
        const auto it = chunkEndingAfter(sector);
        size_t step = 0;
        if (it == m_chunks.end() || it->firstSector > sector) {
            // Sectors no table describes read as zeros, like "ignore" chunks.
            const uint64_t gapEnd = it == m_chunks.end() ? size() : it->firstSector * kSectorSize;
            step = size_t(std::min<uint64_t>(length, gapEnd - offset));
            memset(buffer, 0, step);
        } else {
            const uint64_t chunkStart = it->firstSector * kSectorSize;
            const uint64_t within = offset - chunkStart;
            step = size_t(std::min<uint64_t>(length, it->sectorCount * kSectorSize - within));
            if (isZeroKind(it->type))
                memset(buffer, 0, step);
            else if (it->type == ChunkType::Raw)
                m_file.read(it->fileOffset + within, buffer, step);
            else
                memcpy(buffer, m_readAhead.expanded(size_t(it - m_chunks.begin())).constData() + within,
                       step);
        }
        buffer += step;
        offset += step;
        length -= step;
    }
}

uint64_t UDIFReader::knownZeroBytes(uint64_t offset, uint64_t limit) const {
    if (offset >= size())
        return 0;
    limit = std::min(limit, size() - offset);
    uint64_t end = offset;
    while (end < offset + limit) {
        const uint64_t sector = end / kSectorSize;
        const auto it = chunkEndingAfter(sector);
        if (it == m_chunks.end())
            end = size();
        else if (it->firstSector > sector)
            end = it->firstSector * kSectorSize;
        else if (isZeroKind(it->type))
            end = (it->firstSector + it->sectorCount) * kSectorSize;
        else
            break;
    }
    return std::min(end - offset, limit);
}

void UDIFReader::expandTo(const QString& rawPath, const Progress& progress, bool verifying) {
    QFile created(rawPath);
    if (!created.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw UDIFError(localized("Cannot create \"%1\": %2").arg(rawPath, created.errorString()));
    created.close();
    RawFile output(rawPath, RawFile::Mode::ReadWrite);
    const uint64_t total = size();
    if (verifying && !isRaw()) {
        check(progress, &output);
        output.resize(total);
        return;
    }
    QByteArray block(qsizetype(kStreamBlock), '\0');
    // Only sectors that hold stored bytes are read: zero fill, ignore chunks and sectors no
    // table names stay holes without being produced.
    for (const ChunkLocation& chunk : m_chunks) {
        if (isZeroKind(chunk.type))
            continue;
        const uint64_t begin = chunk.firstSector * kSectorSize;
        const uint64_t end = begin + chunk.sectorCount * kSectorSize;
        for (uint64_t offset = begin; offset < end;) {
            if (progress.shouldStop())
                throw CancellationError();
            const size_t step = size_t(std::min<uint64_t>(kStreamBlock, end - offset));
            read(offset, block.data(), step);
            const bool zeros =
                std::all_of(block.constData(), block.constData() + step, [](char c) { return c == 0; });
            if (!zeros)
                output.write(offset, block.constData(), step);
            offset += step;
            progress.report(double(offset) / double(total));
        }
    }
    output.resize(total);
}

uint32_t UDIFReader::tableChecksum(const BlockTable& table, const Progress& progress, double& done,
                                   double total, RawFile* copy) {
    uint32_t crc = 0;
    QByteArray block;
    uint64_t next = 0; // relative to the table
    for (const Chunk& chunk : table.chunks) {
        if (progress.shouldStop())
            throw CancellationError();
        // Sectors between chunks read as zeros and count as such.
        crc = CRC32::appendZeros(crc, (chunk.firstSector - next) * kSectorSize);
        const uint64_t length = chunk.sectorCount * kSectorSize;
        next = chunk.firstSector + chunk.sectorCount;
        if (chunk.type == ChunkType::Ignore) {
            done += double(length);
            continue; // the Mac leaves unallocated sectors out of the checksum
        }
        if (chunk.type == ChunkType::ZeroFill) {
            crc = CRC32::appendZeros(crc, length);
            done += double(length);
            continue;
        }
        // Expanding every stored sector also proves every compressed chunk is readable.
        const uint64_t begin = (table.firstSector + chunk.firstSector) * kSectorSize;
        if (!copy && chunk.type != ChunkType::Raw) {
            // A compressed chunk's sum comes from the thread that expanded it.
            const auto located = chunkEndingAfter(table.firstSector + chunk.firstSector);
            if (located != m_chunks.end() && located->firstSector == table.firstSector + chunk.firstSector &&
                located->sectorCount == chunk.sectorCount && located->type == chunk.type) {
                crc = CRC32::combine(crc, m_readAhead.expandedChecksum(size_t(located - m_chunks.begin())),
                                     length);
                done += double(length);
                progress.report(done / total);
                continue;
            }
        }
        block.resize(qsizetype(std::min<uint64_t>(kStreamBlock, length)));
        for (uint64_t at = 0; at < length;) {
            if (progress.shouldStop())
                throw CancellationError();
            const size_t step = size_t(std::min<uint64_t>(kStreamBlock, length - at));
            read(begin + at, block.data(), step);
            crc = CRC32::update(crc, block.constData(), step);
            if (copy &&
                !std::all_of(block.constData(), block.constData() + step, [](char c) { return c == 0; }))
                copy->write(begin + at, block.constData(), step);
            at += step;
            progress.report((done + double(at)) / total);
        }
        done += double(length);
    }
    return CRC32::appendZeros(crc, (table.sectorCount - next) * kSectorSize);
}

namespace {

bool knownChecksum(uint32_t type) {
    return type == ImageTrailer::kChecksumNone || type == ImageTrailer::kChecksumCRC32;
}

} // namespace

void UDIFReader::verify(const Progress& progress) {
    check(progress, nullptr);
}

// Verifies, and with `copy` also writes every stored sector that is not all zeros to it.
void UDIFReader::check(const Progress& progress, RawFile* copy) {
    if (!knownChecksum(m_trailer.dataChecksumType) || !knownChecksum(m_trailer.masterChecksumType))
        throw UDIFError(localized("The disk image uses a checksum kind this tool cannot check."));
    const double total = double(m_trailer.dataForkLength) + double(size()) + 1;
    double done = double(m_trailer.dataForkLength);

    // The stored bytes' sum is worked out beside the expanded sectors' sums, and a mismatch of it
    // is still the first thing reported.
    std::future<std::optional<uint32_t>> dataChecksum;
    if (m_trailer.dataChecksumType == ImageTrailer::kChecksumCRC32)
        dataChecksum = std::async(std::launch::async, [this, &progress]() -> std::optional<uint32_t> {
            QByteArray block(qsizetype(std::min<uint64_t>(kStreamBlock, m_trailer.dataForkLength)), '\0');
            uint32_t crc = 0;
            for (uint64_t at = 0; at < m_trailer.dataForkLength;) {
                if (progress.shouldStop())
                    return std::nullopt;
                const size_t step = size_t(std::min<uint64_t>(kStreamBlock, m_trailer.dataForkLength - at));
                m_file.read(m_trailer.dataForkOffset + at, block.data(), step);
                crc = CRC32::update(crc, block.constData(), step);
                at += step;
            }
            return crc;
        });
    const auto checkDataChecksum = [&] {
        if (!dataChecksum.valid())
            return;
        const std::optional<uint32_t> crc = dataChecksum.get();
        if (!crc)
            throw CancellationError();
        if (*crc != m_trailer.dataChecksum)
            throw UDIFError(
                localized("The disk image's data checksum does not match: the image is damaged."));
    };
    try {
        checkTables(progress, copy, done, total);
    } catch (...) {
        checkDataChecksum();
        throw;
    }
    checkDataChecksum();
    progress.report(1.0);
}

void UDIFReader::checkTables(const Progress& progress, RawFile* copy, double done, double total) {
    m_readAhead.setChecksums(!copy);
    QByteArray masterInput;
    for (size_t i = 0; i < m_tables.size(); ++i) {
        const BlockTable& table = m_tables[i];
        if (!knownChecksum(table.checksumType))
            throw UDIFError(localized("The disk image uses a checksum kind this tool cannot check."));
        const uint32_t crc = tableChecksum(table, progress, done, total, copy);
        if (table.checksumType == ImageTrailer::kChecksumCRC32) {
            if (crc != table.checksum)
                throw UDIFError(localized("The checksum of \"%1\" does not match: the image is damaged.")
                                    .arg(m_partitions[i].name));
            binary::appendBE32(masterInput, table.checksum);
        }
    }
    m_readAhead.setChecksums(false);
    if (m_trailer.masterChecksumType == ImageTrailer::kChecksumCRC32 &&
        CRC32::update(0, masterInput.constData(), size_t(masterInput.size())) != m_trailer.masterChecksum)
        throw UDIFError(localized("The disk image's master checksum does not match: the image is damaged."));
}

} // namespace vantle::platform::udif
