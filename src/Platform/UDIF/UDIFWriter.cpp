#include "Platform/UDIF/UDIFWriter.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/Localization.h"
#include "Platform/OwnedWorkFile.h"
#include "Platform/PropertyListData.h"
#include "Platform/PropertyListTree.h"
#include "Platform/UDIF/BlockTable.h"
#include "Platform/UDIF/CRC32.h"
#include "Platform/UDIF/ChunkCodec.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "Platform/UDIF/RawFile.h"
#include "Platform/UDIF/UDIFError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <plist/plist.h>
#include <sys/stat.h>

namespace vantle::platform::udif {

namespace {

constexpr uint64_t kSectorSize = BlockTable::kSectorSize;
// hdiutil's tables ask for one chunk of buffer and eight sectors of slack (0x208).
constexpr uint32_t kBuffersNeeded = uint32_t(UDIFWriter::kChunkSectors + 8);
constexpr uint64_t kWriteBackStep = uint64_t(16) << 20;

struct PackedChunk {
    ChunkType type = ChunkType::Raw;
    QByteArray data;
    uint32_t crc = 0; // of the expanded bytes
};

bool allZero(const QByteArray& bytes) {
    return std::all_of(bytes.constBegin(), bytes.constEnd(), [](char c) { return c == 0; });
}

uint32_t crcOf(const QByteArray& bytes, uint32_t crc = 0) {
    return CRC32::update(crc, bytes.constData(), size_t(bytes.size()));
}

// Buffers of read chunks, handed back by the workers once compressed and read into again:
// fresh memory for every chunk cost the reading thread a page fault per page.
class SpareBuffers {
public:
    QByteArray take() {
        const std::lock_guard lock(m_mutex);
        if (m_spare.empty())
            return {};
        QByteArray bytes = std::move(m_spare.back());
        m_spare.pop_back();
        return bytes;
    }
    void give(QByteArray bytes) {
        const std::lock_guard lock(m_mutex);
        if (m_spare.size() < m_limit)
            m_spare.push_back(std::move(bytes));
    }
    explicit SpareBuffers(size_t limit) : m_limit(limit) {}

private:
    std::mutex m_mutex;
    std::vector<QByteArray> m_spare;
    size_t m_limit;
};

// Runs on a worker: one chunk in, its stored form out. A chunk the codec cannot shrink is
// kept raw, which every reader handles and which costs nothing to expand.
PackedChunk pack(QByteArray expanded, const ChunkCodec* codec, int level, SpareBuffers& spare) {
    PackedChunk packed;
    packed.crc = crcOf(expanded);
    if (allZero(expanded)) {
        packed.type = ChunkType::ZeroFill;
        spare.give(std::move(expanded));
        return packed;
    }
    if (codec) {
        QByteArray compressed;
        if (codec->compress(expanded.constData(), size_t(expanded.size()), level, compressed) &&
            compressed.size() < expanded.size()) {
            packed.type = codec->type;
            packed.data = std::move(compressed);
            spare.give(std::move(expanded));
            return packed;
        }
    }
    packed.type = ChunkType::Raw;
    packed.data = std::move(expanded);
    return packed;
}

const ChunkCodec* codecFor(ImageFormat format) {
    switch (format) {
    case ImageFormat::UDZO:
        return ChunkCodecs::find(ChunkType::Zlib);
    case ImageFormat::UDBZ:
        return ChunkCodecs::find(ChunkType::Bzip2);
    case ImageFormat::ULFO:
        return ChunkCodecs::find(ChunkType::LZFSE);
    case ImageFormat::ULMO:
        return ChunkCodecs::find(ChunkType::LZMA);
    case ImageFormat::UDCO:
        return ChunkCodecs::find(ChunkType::ADC);
    case ImageFormat::UDRW:
    case ImageFormat::UDRO:
    case ImageFormat::RAW:
        return nullptr;
    }
    return nullptr;
}

void checkLayout(const std::vector<PartitionEntry>& layout, uint64_t sectors) {
    if (layout.empty())
        throw UDIFError(localized("A disk image needs at least one partition entry."));
    uint64_t next = 0;
    for (const PartitionEntry& entry : layout) {
        if (entry.firstSector != next || entry.sectorCount > sectors - std::min(sectors, entry.firstSector))
            throw UDIFError(localized("The partition entries do not cover the disk in order."));
        next = entry.firstSector + entry.sectorCount;
    }
    if (next != sectors)
        throw UDIFError(localized("The partition entries do not cover the disk in order."));
}

// The block table of one partition entry, before its chunks are added.
BlockTable emptyTable(const PartitionEntry& entry, uint32_t checksumType) {
    BlockTable table;
    table.firstSector = entry.firstSector;
    table.sectorCount = entry.sectorCount;
    table.buffersNeeded = kBuffersNeeded;
    table.blockDescriptor = uint32_t(entry.id);
    table.checksumType = checksumType;
    return table;
}

QByteArray propertyList(const std::vector<PartitionEntry>& layout, const std::vector<BlockTable>& tables) {
    const PropertyListTree root(plist_new_dict());
    plist_t fork = plist_new_dict();
    plist_dict_set_item(root.get(), "resource-fork", fork);
    plist_t blkx = plist_new_array();
    plist_dict_set_item(fork, "blkx", blkx);
    for (size_t i = 0; i < layout.size(); ++i) {
        const PartitionEntry& entry = layout[i];
        const QByteArray name = entry.name.toUtf8();
        const QByteArray table = tables[i].encode();
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "Attributes",
                            plist_new_string(QStringLiteral("0x%1")
                                                 .arg(entry.attributes, 4, 16, QLatin1Char('0'))
                                                 .toLatin1()
                                                 .constData()));
        plist_dict_set_item(dict, "CFName", plist_new_string(name.constData()));
        plist_dict_set_item(dict, "Data", plist_new_data(table.constData(), uint64_t(table.size())));
        plist_dict_set_item(dict, "ID", plist_new_string(QByteArray::number(entry.id).constData()));
        plist_dict_set_item(dict, "Name", plist_new_string(name.constData()));
        plist_array_append_item(blkx, dict);
    }
    return PropertyListData::xml(root.get());
}

bool pathExists(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The output grows in a hidden sibling and replaces `outputPath` only when complete; the
// sibling carries its owner, so a later tool removes it when a kill left it behind.
class PendingFile {
public:
    explicit PendingFile(const QString& outputPath)
        : m_outputPath(QFileInfo(outputPath).absoluteFilePath()), m_replaces(pathExists(m_outputPath)),
          m_temporary(OwnedWorkFile::besideTemplate(m_outputPath, QStringLiteral("partial"))) {
        if (!m_temporary.open())
            throw UDIFError(localized("Cannot create \"%1\": %2").arg(outputPath, m_temporary.errorString()));
        m_temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                   QFile::ReadOther);
        m_file = std::make_unique<RawFile>(m_temporary.fileName(), RawFile::Mode::ReadWrite);
    }
    RawFile& file() { return *m_file; }
    QString path() const { return m_temporary.fileName(); }
    // Whether the output takes the place of a file that was there when it was started.
    bool replaces() const { return m_replaces; }
    void commit() {
        // An image that takes the place of another is on the disk before the rename, so a crash
        // cannot leave a short image where a good one was. A new name replaces nothing: its pages
        // reach the disk as any new file's do, and a scratch image removed soon after never
        // makes the disk wait.
        if (m_replaces || pathExists(m_outputPath))
            m_file->flush();
        m_file.reset();
        if (::rename(QFile::encodeName(m_temporary.fileName()).constData(),
                     QFile::encodeName(m_outputPath).constData()) != 0)
            throw UDIFError(localized("Cannot write \"%1\".").arg(m_outputPath));
        m_temporary.setAutoRemove(false);
    }

private:
    QString m_outputPath;
    bool m_replaces = false;
    QTemporaryFile m_temporary;
    std::unique_ptr<RawFile> m_file;
};

// Puts the property list of block tables, the code signature and the trailer behind the data
// fork of `dataLength` bytes.
void writeTables(RawFile& out, const std::vector<PartitionEntry>& layout,
                 const std::vector<BlockTable>& tables, bool readWrite, uint64_t dataLength, uint32_t dataCRC,
                 uint64_t sectors, const QByteArray& codeSignature) {
    ImageTrailer trailer;
    if (!readWrite) {
        QByteArray master;
        for (const BlockTable& table : tables)
            binary::appendBE32(master, table.checksum);
        trailer.dataChecksumType = ImageTrailer::kChecksumCRC32;
        trailer.dataChecksum = dataCRC;
        trailer.masterChecksumType = ImageTrailer::kChecksumCRC32;
        trailer.masterChecksum = crcOf(master);
    }
    const QByteArray xml = propertyList(layout, tables);
    trailer.dataForkLength = dataLength;
    trailer.propertyListOffset = dataLength;
    trailer.propertyListLength = uint64_t(xml.size());
    trailer.segmentID = QUuid::createUuid();
    trailer.sectorCount = sectors;
    out.write(dataLength, xml.constData(), size_t(xml.size()));
    uint64_t end = dataLength + uint64_t(xml.size());
    if (!codeSignature.isEmpty()) {
        trailer.codeSignatureOffset = end;
        trailer.codeSignatureLength = uint64_t(codeSignature.size());
        out.write(end, codeSignature.constData(), size_t(codeSignature.size()));
        end += trailer.codeSignatureLength;
    }
    const QByteArray koly = trailer.encode();
    out.write(end, koly.constData(), size_t(koly.size()));
}

} // namespace

namespace UDIFWriter {

void write(SectorSource& source, const std::vector<PartitionEntry>& layout, const QString& outputPath,
           const WriteOptions& options, const Progress& progress) {
    const uint64_t diskBytes = source.size();
    if (diskBytes % kSectorSize != 0)
        throw UDIFError(localized("The disk is not a whole number of 512-byte sectors."));
    const uint64_t sectors = diskBytes / kSectorSize;
    checkLayout(layout, sectors);
    if (options.format == ImageFormat::RAW)
        throw UDIFError(localized("Raw disk images are read here, never written."));
    const ChunkCodec* codec = codecFor(options.format);
    if (codec && !codec->compress)
        throw UDIFError(ChunkCodecs::unavailableMessage(*codec));
    if (options.format == ImageFormat::UDZO && (options.zlibLevel < 0 || options.zlibLevel > 9))
        throw UDIFError(localized("The zlib level must lie between 0 and 9."));

    const bool readWrite = options.format == ImageFormat::UDRW;
    const bool checksummed = !readWrite;
    PendingFile pending(outputPath);
    RawFile& out = pending.file();

    std::vector<BlockTable> tables(layout.size());
    uint64_t dataLength = 0;
    uint32_t dataCRC = 0;
    uint64_t sectorsDone = 0;

    struct InFlight {
        size_t table;
        uint64_t firstSector; // relative to the table
        uint64_t sectorCount;
        QFuture<PackedChunk> future;
    };
    std::deque<InFlight> inFlight;
    const int threads = options.threads > 0 ? options.threads : std::max(1, QThread::idealThreadCount());
    const size_t window = size_t(threads) * 4;
    SpareBuffers spare(window + 1); // before the pool: its workers hand buffers back until it ends
    QThreadPool pool;
    pool.setMaxThreadCount(threads);

    // An image that replaces another is forced to the disk before it is put in place; writing it
    // out as it grows lets that wait overlap the compression instead of following it.
    const bool startWriteBackEarly = pending.replaces();
    uint64_t writtenSinceWriteBack = 0;
    const auto store = [&](InFlight& job) {
        PackedChunk packed = job.future.result();
        BlockTable& table = tables[job.table];
        Chunk chunk{packed.type, job.firstSector, job.sectorCount, dataLength, uint64_t(packed.data.size())};
        if (!packed.data.isEmpty()) {
            out.write(dataLength, packed.data.constData(), size_t(packed.data.size()));
            dataCRC = crcOf(packed.data, dataCRC);
            dataLength += uint64_t(packed.data.size());
            writtenSinceWriteBack += uint64_t(packed.data.size());
            if (startWriteBackEarly && writtenSinceWriteBack >= kWriteBackStep) {
                out.startWriteBack();
                writtenSinceWriteBack = 0;
            }
        } else {
            chunk.dataLength = 0;
        }
        table.chunks.push_back(chunk);
        table.checksum = CRC32::combine(table.checksum, packed.crc, job.sectorCount * kSectorSize);
        sectorsDone += job.sectorCount;
        progress.report(double(sectorsDone) / double(std::max<uint64_t>(sectors, 1)));
    };
    const auto drainAll = [&] {
        while (!inFlight.empty()) {
            inFlight.front().future.waitForFinished();
            inFlight.pop_front();
        }
    };

    try {
        QByteArray expanded;
        for (size_t t = 0; t < layout.size(); ++t) {
            BlockTable& table = tables[t];
            table = emptyTable(layout[t],
                               checksummed ? ImageTrailer::kChecksumCRC32 : ImageTrailer::kChecksumNone);
            for (uint64_t at = 0; at < table.sectorCount;) {
                if (progress.shouldStop())
                    throw CancellationError();
                const uint64_t left = table.sectorCount - at;
                const uint64_t diskOffset = (table.firstSector + at) * kSectorSize;
                // A run of zeros the source knows of, a chunk or more long, becomes one chunk of
                // its own and is never read: an image may claim terabytes of zero fill.
                const uint64_t zeros = source.knownZeroBytes(diskOffset, left * kSectorSize) / kSectorSize;
                if (zeros >= std::min(kChunkSectors, left)) {
                    if (readWrite) {
                        table.chunks.push_back({ChunkType::Raw, at, zeros, diskOffset, zeros * kSectorSize});
                        sectorsDone += zeros;
                        progress.report(double(sectorsDone) / double(std::max<uint64_t>(sectors, 1)));
                    } else {
                        PackedChunk zeroFill;
                        zeroFill.type = ChunkType::ZeroFill;
                        zeroFill.crc = CRC32::appendZeros(0, zeros * kSectorSize);
                        inFlight.push_back({t, at, zeros, QtFuture::makeReadyFuture(std::move(zeroFill))});
                        while (inFlight.size() >= window) {
                            store(inFlight.front());
                            inFlight.pop_front();
                        }
                    }
                    at += zeros;
                    continue;
                }
                const uint64_t count = std::min(kChunkSectors, left);
                expanded.resize(qsizetype(count * kSectorSize));
                source.read(diskOffset, expanded.data(), size_t(expanded.size()));
                at += count;
                if (readWrite) {
                    // The disk verbatim at its own offset, zeros left as holes, so the volume
                    // can later be rewritten in place.
                    if (!allZero(expanded))
                        out.write(diskOffset, expanded.constData(), size_t(expanded.size()));
                    table.chunks.push_back(
                        {ChunkType::Raw, at - count, count, diskOffset, count * kSectorSize});
                    sectorsDone += count;
                    progress.report(double(sectorsDone) / double(std::max<uint64_t>(sectors, 1)));
                    continue;
                }
                const int level = options.zlibLevel;
                inFlight.push_back(
                    {t, at - count, count,
                     QtConcurrent::run(&pool, [data = std::move(expanded), codec, level, &spare]() mutable {
                         return pack(std::move(data), codec, level, spare);
                     })});
                expanded = spare.take();
                while (inFlight.size() >= window) {
                    store(inFlight.front());
                    inFlight.pop_front();
                }
            }
        }
        while (!inFlight.empty()) {
            store(inFlight.front());
            inFlight.pop_front();
        }
    } catch (...) {
        drainAll();
        throw;
    }

    if (readWrite) {
        dataLength = diskBytes;
        out.resize(diskBytes);
    }
    writeTables(out, layout, tables, readWrite, dataLength, dataCRC, sectors, options.codeSignature);
    pending.commit();
    progress.report(1.0);
}

void writeReadWrite(uint64_t diskBytes, const std::vector<PartitionEntry>& layout, const QString& outputPath,
                    const std::function<void(const QString& diskFile)>& writeDisk) {
    if (diskBytes % kSectorSize != 0)
        throw UDIFError(localized("The disk is not a whole number of 512-byte sectors."));
    const uint64_t sectors = diskBytes / kSectorSize;
    checkLayout(layout, sectors);
    PendingFile pending(outputPath);
    pending.file().resize(diskBytes);
    writeDisk(pending.path());
    // The tables `write` makes of a raw disk: the disk verbatim, a raw chunk every kChunkSectors.
    std::vector<BlockTable> tables(layout.size());
    for (size_t t = 0; t < layout.size(); ++t) {
        BlockTable& table = tables[t];
        table = emptyTable(layout[t], ImageTrailer::kChecksumNone);
        for (uint64_t at = 0; at < table.sectorCount; at += kChunkSectors) {
            const uint64_t count = std::min(kChunkSectors, table.sectorCount - at);
            table.chunks.push_back(
                {ChunkType::Raw, at, count, (table.firstSector + at) * kSectorSize, count * kSectorSize});
        }
    }
    RawFile& out = pending.file();
    if (out.size() != diskBytes)
        throw UDIFError(
            localized("The disk written into \"%1\" is not as long as its partition map.").arg(outputPath));
    writeTables(out, layout, tables, true, diskBytes, 0, sectors, {});
    pending.commit();
}

} // namespace UDIFWriter

} // namespace vantle::platform::udif
