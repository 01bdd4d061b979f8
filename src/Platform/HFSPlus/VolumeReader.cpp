#include "Platform/HFSPlus/VolumeReader.h"

#include "Platform/HFSPlus/CompressedFile.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/VolumeExtraction.h"
#include "Platform/HFSPlus/VolumeImage.h"
#include "Platform/Localization.h"

namespace vantle::platform::hfsplus {

using format::kDataForkType;
using format::kResourceForkType;

std::optional<QByteArray> VolumeReader::compressionOf(const VolumeItem& item) const {
    if (item.kind != VolumeItem::Kind::File || !(item.ownerFlags & CompressedFile::kCompressedFlag))
        return std::nullopt;
    std::optional<QByteArray> value = m_image->attribute(item.forkOwner, CompressedFile::attributeName());
    const auto header = value ? CompressedFile::header(*value) : std::nullopt;
    if (header && CompressedFile::isSupported(header->type))
        return value;
    return std::nullopt;
}

VolumeReader::VolumeReader(const QString& imageFile, uint64_t offset)
    : m_image(std::make_unique<VolumeImage>(imageFile, offset)) {}

VolumeReader::VolumeReader(const QString& diskName, uint64_t diskSize, DiskRead read, uint64_t offset)
    : m_image(std::make_unique<VolumeImage>(diskName, diskSize, std::move(read), offset)) {}

VolumeReader::~VolumeReader() = default;

const VolumeInfo& VolumeReader::volume() const {
    return m_image->info();
}
const std::vector<VolumeItem>& VolumeReader::items() const {
    return m_image->items();
}

QByteArray VolumeReader::read(const VolumeItem& item, bool resourceFork, uint64_t limit) const {
    if (const auto compression = resourceFork ? std::nullopt : compressionOf(item)) {
        if (CompressedFile::header(*compression)->size > limit)
            throw HFSPlusError::damaged(localized("item %1 is larger than expected").arg(item.id));
        QByteArray contents;
        CompressedFile::decode(
            *compression, item.resourceFork.logicalSize,
            [&](uint64_t offset, uint32_t size) {
                return m_image->readRange(item.resourceFork, item.forkOwner, kResourceForkType, offset, size);
            },
            [&](const char* data, size_t size) { contents.append(data, qsizetype(size)); },
            QString::fromUtf8(item.path));
        return contents;
    }
    return m_image->readSmallFork(resourceFork ? item.resourceFork : item.dataFork, item.forkOwner,
                                  resourceFork ? kResourceForkType : kDataForkType, limit);
}

std::vector<std::pair<QString, QByteArray>> VolumeReader::attributes(const VolumeItem& item) const {
    return m_image->attributes(item.forkOwner);
}

void VolumeReader::extract(const QString& destination, const Progress& task, ExtractedAccess access) const {
    extractVolume(*this, *m_image, destination, task, access);
}

} // namespace vantle::platform::hfsplus
