#include "Platform/UDIF/GUIDPartitionLayout.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/UDIF/CRC32.h"

#include <QUuid>

namespace vantle::platform::udif {

namespace {

constexpr uint64_t kEntryCount = 128;
constexpr uint64_t kEntrySize = 128;
constexpr uint64_t kTableSectors = kEntryCount * kEntrySize / GUIDPartitionLayout::kSectorSize; // 32

// GUIDs are stored with their first three fields little-endian.
QByteArray guidBytes(const QUuid& uuid) {
    QByteArray bytes = uuid.toRfc4122();
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 6);
    std::reverse(bytes.begin() + 6, bytes.begin() + 8);
    return bytes;
}

// The partition type the Mac gives an HFS+ volume.
const QUuid kAppleHFS(QStringLiteral("48465300-0000-11AA-AA11-00306543ECAC"));

uint32_t crcOf(const QByteArray& bytes) {
    return CRC32::update(0, bytes.constData(), size_t(bytes.size()));
}

} // namespace

GUIDPartitionLayout::GUIDPartitionLayout(uint64_t volumeBytes)
    : m_volumeSectors((volumeBytes + 4095) / 4096 * 8),
      m_diskSectors(kPartitionFirstSector + m_volumeSectors + kTableSectors + 1),
      m_diskGUID(guidBytes(QUuid::createUuid())), m_partitionGUID(guidBytes(QUuid::createUuid())) {}

QByteArray GUIDPartitionLayout::table() const {
    QByteArray entries(qsizetype(kEntryCount * kEntrySize), '\0');
    entries.replace(0, 16, guidBytes(kAppleHFS));
    entries.replace(16, 16, m_partitionGUID);
    binary::storeLE64(entries.data() + 32, kPartitionFirstSector);
    binary::storeLE64(entries.data() + 40, kPartitionFirstSector + m_volumeSectors - 1);
    const QString name = QStringLiteral("disk image");
    for (int i = 0; i < name.size(); ++i)
        binary::storeLE16(entries.data() + 56 + 2 * i, name.at(i).unicode());
    return entries;
}

QByteArray GUIDPartitionLayout::header(bool primary, uint32_t tableCRC) const {
    const uint64_t last = m_diskSectors - 1;
    QByteArray sector(qsizetype(kSectorSize), '\0');
    sector.replace(0, 8, "EFI PART");
    binary::storeLE32(sector.data() + 8, 0x00010000);
    binary::storeLE32(sector.data() + 12, 92);
    binary::storeLE64(sector.data() + 24, primary ? 1 : last);
    binary::storeLE64(sector.data() + 32, primary ? last : 1);
    binary::storeLE64(sector.data() + 40, 2 + kTableSectors);
    binary::storeLE64(sector.data() + 48, last - kTableSectors - 1);
    sector.replace(56, 16, m_diskGUID);
    binary::storeLE64(sector.data() + 72, primary ? 2 : last - kTableSectors);
    binary::storeLE32(sector.data() + 80, uint32_t(kEntryCount));
    binary::storeLE32(sector.data() + 84, uint32_t(kEntrySize));
    binary::storeLE32(sector.data() + 88, tableCRC);
    binary::storeLE32(sector.data() + 16, crcOf(sector.left(92)));
    return sector;
}

QByteArray GUIDPartitionLayout::head() const {
    QByteArray bytes(qsizetype(kPartitionFirstSector * kSectorSize), '\0');
    // The protective MBR: one partition of type 0xEE over the whole disk, so tools that know
    // only MBR leave the disk alone.
    bytes[446 + 4] = char(0xEE);
    bytes[446 + 1] = 0x00;
    bytes[446 + 2] = 0x02;
    bytes[446 + 5] = char(0xFF);
    bytes[446 + 6] = char(0xFF);
    bytes[446 + 7] = char(0xFF);
    binary::storeLE32(bytes.data() + 446 + 8, 1);
    binary::storeLE32(bytes.data() + 446 + 12, uint32_t(std::min<uint64_t>(m_diskSectors - 1, 0xffffffffu)));
    bytes[510] = 0x55;
    bytes[511] = char(0xAA);
    const QByteArray entries = table();
    bytes.replace(qsizetype(kSectorSize), qsizetype(kSectorSize), header(true, crcOf(entries)));
    bytes.replace(qsizetype(2 * kSectorSize), entries.size(), entries);
    return bytes;
}

QByteArray GUIDPartitionLayout::tail() const {
    const QByteArray entries = table();
    return entries + header(false, crcOf(entries));
}

std::vector<PartitionEntry> GUIDPartitionLayout::entries() const {
    const uint64_t afterVolume = kPartitionFirstSector + m_volumeSectors;
    return {
        {QStringLiteral("Protective Master Boot Record (MBR : 0)"), -1, 0x50, 0, 1},
        {QStringLiteral("GPT Header (Primary GPT Header : 1)"), 0, 0x50, 1, 1},
        {QStringLiteral("GPT Partition Data (Primary GPT Table : 2)"), 1, 0x50, 2, kTableSectors},
        {QStringLiteral(" (Apple_Free : 3)"), 2, 0x50, 2 + kTableSectors,
         kPartitionFirstSector - 2 - kTableSectors},
        {QStringLiteral("disk image (Apple_HFS : 4)"), 3, 0x50, kPartitionFirstSector, m_volumeSectors},
        {QStringLiteral("GPT Partition Data (Backup GPT Table : 5)"), 4, 0x50, afterVolume, kTableSectors},
        {QStringLiteral("GPT Header (Backup GPT Header : 6)"), 5, 0x50, afterVolume + kTableSectors, 1},
    };
}

} // namespace vantle::platform::udif
