#include "Platform/UDIF/PartitionMap.h"

#include "Platform/Binary/ByteOrder.h"

#include <QByteArray>
#include <QUuid>

namespace vantle::platform::udif::PartitionMap {

namespace {

constexpr uint64_t kSector = 512;
const QUuid kAppleHFS(QStringLiteral("48465300-0000-11AA-AA11-00306543ECAC"));
const QUuid kAppleAPFS(QStringLiteral("7C3457EF-0000-11AA-AA11-00306543ECAC"));

QByteArray readBytes(SectorSource& disk, uint64_t offset, uint64_t length) {
    if (offset > disk.size() || length > disk.size() - offset)
        return {};
    QByteArray bytes(qsizetype(length), '\0');
    disk.read(offset, bytes.data(), size_t(length));
    return bytes;
}

QUuid guidFrom(const char* p) {
    QByteArray bytes(p, 16);
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 6);
    std::reverse(bytes.begin() + 6, bytes.begin() + 8);
    return QUuid::fromRfc4122(bytes);
}

bool isHFSVolume(SectorSource& disk, uint64_t offset) {
    const QByteArray signature = readBytes(disk, offset + 1024, 2);
    return signature == "H+" || signature == "HX";
}

// An APFS container starts with its superblock, whose magic follows the 32-byte block header.
bool isAPFSContainer(SectorSource& disk, uint64_t offset) {
    return readBytes(disk, offset + 32, 4) == "NXSB";
}

std::vector<DiskPartition> readGUID(SectorSource& disk) {
    const QByteArray header = readBytes(disk, kSector, kSector);
    if (!header.startsWith("EFI PART"))
        return {};
    const auto* h = header.constData();
    const uint64_t tableSector = binary::loadLE64(h + 72);
    const uint32_t count = binary::loadLE32(h + 80);
    const uint32_t entrySize = binary::loadLE32(h + 84);
    if (entrySize < 128 || entrySize > 4096 || count > 4096 || tableSector > disk.size() / kSector)
        return {};
    const QByteArray table = readBytes(disk, tableSector * kSector, uint64_t(count) * entrySize);
    std::vector<DiskPartition> partitions;
    for (uint32_t i = 0; i < count && !table.isEmpty(); ++i) {
        const char* e = table.constData() + qsizetype(i) * entrySize;
        const QUuid type = guidFrom(e);
        if (type.isNull())
            continue;
        const uint64_t first = binary::loadLE64(e + 32);
        const uint64_t last = binary::loadLE64(e + 40);
        if (last < first || last >= disk.size() / kSector)
            continue;
        QString name;
        for (int c = 0; c < 36; ++c) {
            const char16_t unit = binary::loadLE16(e + 56 + 2 * c);
            if (unit == 0)
                break;
            name.append(QChar(unit));
        }
        const QString typeName = type == kAppleHFS    ? QStringLiteral("Apple_HFS")
                                 : type == kAppleAPFS ? QStringLiteral("Apple_APFS")
                                                      : type.toString(QUuid::WithoutBraces).toUpper();
        partitions.push_back({typeName, name, first * kSector, (last - first + 1) * kSector});
    }
    return partitions;
}

std::vector<DiskPartition> readApple(SectorSource& disk) {
    const QByteArray driverMap = readBytes(disk, 0, kSector);
    if (!driverMap.startsWith("ER"))
        return {};
    const auto* d = reinterpret_cast<const unsigned char*>(driverMap.constData());
    uint64_t blockSize = (uint64_t(d[2]) << 8) | d[3];
    if (blockSize != 512 && blockSize != 1024 && blockSize != 2048 && blockSize != 4096)
        blockSize = kSector;
    std::vector<DiskPartition> partitions;
    // Map entries are 512 bytes each from the second 512-byte block on, whatever the block size.
    uint64_t entries = 1;
    for (uint64_t i = 0; i < entries && i < 256; ++i) {
        const QByteArray entry = readBytes(disk, (1 + i) * kSector, kSector);
        if (!entry.startsWith("PM"))
            break;
        const auto* p = reinterpret_cast<const unsigned char*>(entry.constData());
        entries = binary::loadBE32(p + 4);
        const uint64_t start = uint64_t(binary::loadBE32(p + 8)) * blockSize;
        const uint64_t length = uint64_t(binary::loadBE32(p + 12)) * blockSize;
        if (start > disk.size() || length > disk.size() - start)
            continue;
        const QString name = QString::fromLatin1(entry.constData() + 16, 32).section(QChar(0), 0, 0);
        const QString type = QString::fromLatin1(entry.constData() + 48, 32).section(QChar(0), 0, 0);
        partitions.push_back(
            {type == QLatin1String("Apple_HFSX") ? QStringLiteral("Apple_HFS") : type, name, start, length});
    }
    return partitions;
}

} // namespace

std::vector<DiskPartition> read(SectorSource& disk) {
    if (auto guid = readGUID(disk); !guid.empty())
        return guid;
    if (auto apple = readApple(disk); !apple.empty())
        return apple;
    if (isHFSVolume(disk, 0))
        return {{QStringLiteral("Apple_HFS"), QString(), 0, disk.size()}};
    if (isAPFSContainer(disk, 0))
        return {{QStringLiteral("Apple_APFS"), QString(), 0, disk.size()}};
    return {};
}

std::optional<DiskPartition> hfsVolume(SectorSource& disk) {
    for (const DiskPartition& partition : read(disk))
        if (partition.type == QLatin1String("Apple_HFS") && isHFSVolume(disk, partition.offset))
            return partition;
    return std::nullopt;
}

bool holdsAPFS(SectorSource& disk) {
    for (const DiskPartition& partition : read(disk))
        if (partition.type == QLatin1String("Apple_APFS") || isAPFSContainer(disk, partition.offset))
            return true;
    return false;
}

} // namespace vantle::platform::udif::PartitionMap
