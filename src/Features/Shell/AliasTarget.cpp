#include "Features/Shell/AliasTarget.h"

#include "Platform/Binary/ByteReader.h"

namespace vantle::AliasTarget {

namespace {

// The fixed part of a version-2 record ends here; the tagged fields follow, each a 16-bit tag, a
// 16-bit length and the data padded to an even length, up to the tag 0xFFFF.
constexpr qint64 kFixedPartSize = 150;
constexpr qint64 kVolumeNameOffset = 10; // a Pascal string in 28 bytes
constexpr std::uint16_t kVersion = 2;
constexpr std::uint16_t kUnicodeVolumeNameTag = 15;
constexpr std::uint16_t kPathInVolumeTag = 18;
constexpr std::uint16_t kEndTag = 0xFFFF;

QString unicodeName(QByteArrayView data) {
    const binary::ByteReader reader(data);
    const std::optional<std::uint16_t> count = reader.u16(0);
    if (!count || !reader.contains(2, qint64(*count) * 2))
        return {};
    QString name;
    for (qint64 i = 0; i < *count; ++i)
        name.append(QChar(*reader.u16(2 + i * 2)));
    return name;
}

} // namespace

std::optional<Target> read(const QByteArray& record) {
    const binary::ByteReader reader(record);
    if (reader.size() < kFixedPartSize || reader.u16(6) != kVersion)
        return std::nullopt;
    Target target;
    const std::uint8_t nameLength = std::min<std::uint8_t>(*reader.u8(kVolumeNameOffset), 27);
    // The fixed part's name is Mac OS Roman; its ASCII part is all a fallback needs.
    target.volumeName = QString::fromLatin1(reader.bytes(kVolumeNameOffset + 1, nameLength)->toByteArray());
    bool hasPath = false;
    qint64 offset = kFixedPartSize;
    while (true) {
        const std::optional<std::uint16_t> tag = reader.u16(offset);
        const std::optional<std::uint16_t> length = reader.u16(offset + 2);
        if (!tag || !length || *tag == kEndTag)
            break;
        const std::optional<QByteArrayView> data = reader.bytes(offset + 4, *length);
        if (!data)
            return std::nullopt;
        if (*tag == kUnicodeVolumeNameTag) {
            if (const QString name = unicodeName(*data); !name.isEmpty())
                target.volumeName = name;
        } else if (*tag == kPathInVolumeTag) {
            target.pathInVolume = QString::fromUtf8(*data);
            hasPath = !target.pathInVolume.isEmpty();
        }
        offset += 4 + *length + (*length % 2);
    }
    if (!hasPath)
        return std::nullopt;
    return target;
}

} // namespace vantle::AliasTarget
