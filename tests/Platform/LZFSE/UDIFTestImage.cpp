#include "UDIFTestImage.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace vantle::platform::lzfse::testing {
namespace {

constexpr qsizetype kSectorSize = 512;
constexpr quint32 kRawChunk = 0x00000001;
constexpr quint32 kLZFSEChunk = 0x80000007;
constexpr quint32 kLastChunk = 0xFFFFFFFF;
constexpr quint32 kCRC32Checksum = 2;

void putBE32(QByteArray& bytes, qsizetype at, quint32 value) {
    qToBigEndian(value, bytes.data() + at);
}
void putBE64(QByteArray& bytes, qsizetype at, quint64 value) {
    qToBigEndian(value, bytes.data() + at);
}

quint32 crc32Of(const QByteArray& bytes) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

} // namespace

bool writeUDIFImage(const QString& path, const QByteArray& data, qsizetype chunkSize,
                    const ChunkCompressor& compress) {
    QByteArray disk = data;
    if (disk.size() % kSectorSize != 0)
        disk.append(QByteArray(kSectorSize - disk.size() % kSectorSize, '\0'));
    const quint64 sectors = quint64(disk.size() / kSectorSize);

    QByteArray dataFork;
    struct Entry {
        quint32 type;
        quint64 firstSector, sectorCount, offset, length;
    };
    QList<Entry> entries;
    for (qsizetype at = 0; at < disk.size(); at += chunkSize) {
        const QByteArray chunk = disk.mid(at, chunkSize);
        const std::optional<QByteArray> compressed = compress(chunk);
        const QByteArray& stored = compressed ? *compressed : chunk;
        entries.append({compressed ? kLZFSEChunk : kRawChunk, quint64(at / kSectorSize),
                        quint64(chunk.size() / kSectorSize), quint64(dataFork.size()),
                        quint64(stored.size())});
        dataFork.append(stored);
    }
    entries.append({kLastChunk, sectors, 0, quint64(dataFork.size()), 0});

    // The partition's "mish" table: big-endian, 204 bytes of header, then 40 bytes per chunk.
    QByteArray mish(204 + 40 * entries.size(), '\0');
    mish.replace(0, 4, "mish");
    putBE32(mish, 4, 1);
    putBE64(mish, 16, sectors);
    putBE32(mish, 32, quint32(chunkSize / kSectorSize + 8));
    putBE32(mish, 64, kCRC32Checksum);
    putBE32(mish, 68, 32);
    putBE32(mish, 72, crc32Of(disk));
    putBE32(mish, 200, quint32(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype at = 204 + 40 * i;
        putBE32(mish, at, entries[i].type);
        putBE64(mish, at + 8, entries[i].firstSector);
        putBE64(mish, at + 16, entries[i].sectorCount);
        putBE64(mish, at + 24, entries[i].offset);
        putBE64(mish, at + 32, entries[i].length);
    }

    const QByteArray plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist "
        "version=\"1.0\">\n<dict>\n<key>resource-fork</key>\n<dict>\n<key>blkx</key>\n<array>\n<dict>\n"
        "<key>Attributes</key>\n<string>0x0050</string>\n"
        "<key>CFName</key>\n<string>raw data</string>\n"
        "<key>Data</key>\n<data>" +
        mish.toBase64() +
        "</data>\n"
        "<key>ID</key>\n<string>0</string>\n"
        "<key>Name</key>\n<string>raw data</string>\n"
        "</dict>\n</array>\n</dict>\n</dict>\n</plist>\n";

    QByteArray blkxChecksum(4, '\0');
    putBE32(blkxChecksum, 0, crc32Of(disk));

    QByteArray koly(512, '\0');
    koly.replace(0, 4, "koly");
    putBE32(koly, 4, 4);
    putBE32(koly, 8, 512);
    putBE32(koly, 12, 1);
    putBE64(koly, 24, 0);
    putBE64(koly, 32, quint64(dataFork.size()));
    putBE32(koly, 56, 1);
    putBE32(koly, 60, 1);
    putBE32(koly, 80, kCRC32Checksum);
    putBE32(koly, 84, 32);
    putBE32(koly, 88, crc32Of(dataFork));
    putBE64(koly, 216, quint64(dataFork.size()));
    putBE64(koly, 224, quint64(plist.size()));
    putBE32(koly, 352, kCRC32Checksum);
    putBE32(koly, 356, 32);
    putBE32(koly, 360, crc32Of(blkxChecksum));
    putBE32(koly, 488, 1);
    putBE64(koly, 492, sectors);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(dataFork) == dataFork.size() && file.write(plist) == plist.size() &&
           file.write(koly) == koly.size();
}

} // namespace vantle::platform::lzfse::testing
