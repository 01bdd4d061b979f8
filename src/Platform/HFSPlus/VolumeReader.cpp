#include "Platform/HFSPlus/VolumeReader.h"

#include "Platform/HFSPlus/CompressedFile.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/VolumeExtraction.h"
#include "Platform/HFSPlus/VolumeImage.h"
#include "Platform/Localization.h"

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

constexpr uint64_t kMaxAttributeSize = uint64_t(64) << 20;

[[noreturn]] void damaged(const QString& what) {
    VolumeImage::damaged(what);
}

const QString kDecmpfs = QStringLiteral("com.apple.decmpfs");

} // namespace

std::optional<QByteArray> VolumeReader::compressionOf(const VolumeItem& item) const {
    if (item.kind != VolumeItem::Kind::File || !(item.ownerFlags & CompressedFile::kCompressedFlag))
        return std::nullopt;
    for (const auto& [name, value] : attributes(item)) {
        if (name != kDecmpfs)
            continue;
        const auto header = CompressedFile::header(value);
        if (header && CompressedFile::isSupported(header->type))
            return value;
    }
    return std::nullopt;
}

VolumeReader::VolumeReader(const QString& imageFile, uint64_t offset)
    : state(std::make_unique<VolumeImage>(imageFile, offset)) {}

VolumeReader::~VolumeReader() = default;

const VolumeInfo& VolumeReader::volume() const {
    return state->info;
}
const std::vector<VolumeItem>& VolumeReader::items() const {
    return state->items;
}

QByteArray VolumeReader::read(const VolumeItem& item, bool resourceFork, uint64_t limit) const {
    if (const auto compression = resourceFork ? std::nullopt : compressionOf(item)) {
        if (CompressedFile::header(*compression)->size > limit)
            damaged(localized("item %1 is larger than expected").arg(item.id));
        QByteArray contents;
        CompressedFile::decode(
            *compression, item.resourceFork.logicalSize,
            [&](uint64_t offset, uint32_t size) {
                return state->readRange(item.resourceFork, item.forkOwner, 0xFF, offset, size);
            },
            [&](const char* data, size_t size) { contents.append(data, qsizetype(size)); });
        return contents;
    }
    const std::vector<uint8_t> bytes = state->readSmallFork(resourceFork ? item.resourceFork : item.dataFork,
                                                            item.forkOwner, resourceFork ? 0xFF : 0, limit);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::vector<std::pair<QString, QByteArray>> VolumeReader::attributes(const VolumeItem& item) const {
    std::vector<std::pair<QString, QByteArray>> result;
    const auto it = state->attributeRecords.find(item.forkOwner);
    if (it == state->attributeRecords.end())
        return result;
    const auto& records = it->second;
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& [name, record] = records[i];
        if (record.size() < 8)
            damaged(localized("an attribute record is too short"));
        const uint8_t* data = record.data() + 4;
        const size_t length = record.size() - 4;
        const uint32_t type = get32(data);
        QByteArray value;
        if (type == kAttributeInlineData) {
            if (length < 16 || get32(data + 12) > length - 16)
                damaged(localized("an attribute value is longer than its record"));
            value = QByteArray(reinterpret_cast<const char*>(data + 16), qsizetype(get32(data + 12)));
        } else if (type == kAttributeForkData) {
            if (length < 8 + kForkDataSize)
                damaged(localized("an attribute record is too short"));
            ForkData fork = ForkData::parse(data + 8);
            if (fork.logicalSize > kMaxAttributeSize)
                damaged(localized("an attribute value is implausibly large"));
            // Further extents follow as records of the same name keyed by their first block.
            std::vector<Extent> extents(fork.extents.begin(), fork.extents.end());
            for (size_t j = i + 1; j < records.size() && records[j].first == name; ++j) {
                const auto& more = records[j].second;
                if (more.size() < 4 + 8 + 64 || get32(more.data() + 4) != kAttributeExtents)
                    break;
                for (int e = 0; e < 8; ++e)
                    extents.push_back({get32(more.data() + 12 + 8 * e), get32(more.data() + 16 + 8 * e)});
                i = j;
            }
            // Read the value through a fork whose extents are all listed inline.
            std::vector<uint8_t> bytes;
            uint64_t remaining = fork.logicalSize;
            for (const Extent& e : extents) {
                if (!remaining || e.blockCount == 0)
                    break;
                if (uint64_t(e.startBlock) + e.blockCount > state->totalBlocks)
                    damaged(localized("an attribute value lies outside the volume"));
                const uint64_t n =
                    std::min<uint64_t>(remaining, uint64_t(e.blockCount) * state->info.blockSize);
                const size_t old = bytes.size();
                bytes.resize(old + size_t(n));
                state->readAt(state->base + uint64_t(e.startBlock) * state->info.blockSize,
                              bytes.data() + old, size_t(n));
                remaining -= n;
            }
            if (remaining)
                damaged(localized("an attribute value is larger than its extents"));
            value = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        } else {
            continue; // stray extents records, or kinds a Mac no longer writes
        }
        result.emplace_back(QString::fromStdU16String(name), std::move(value));
    }
    return result;
}

void VolumeReader::extract(const QString& destination, const Progress& task) const {
    extractVolume(*this, *state, destination, task);
}

} // namespace vantle::platform::hfsplus
