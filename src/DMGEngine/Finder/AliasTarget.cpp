/*
 * Extracts the volume name and the path from an alias record. read() checks the fixed part, takes
 * its short name as a fallback, then steps through the tagged fields by their lengths, passing
 * over tags it has no use for.
 */
#include "DMGEngine/Finder/AliasTarget.h"

#include "DMGEngine/Finder/AliasRecordLayout.h"
#include "Platform/Binary/ByteReader.h"

#include <algorithm>

namespace vantle::finder::AliasTarget {

namespace {

namespace Layout = AliasRecordLayout;
namespace Tag = AliasRecordLayout::Tag;

QString unicodeName(QByteArrayView data) {
    const binary::ByteReader reader(data);
    const std::optional<std::uint16_t> count = reader.u16(0);
    // Checking the whole run first lets the loop dereference each u16. An empty result makes
    // read() keep the name it already has.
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
    if (reader.size() < Layout::kFixedPartSize || reader.u16(Layout::kVersionOffset) != Layout::kVersion)
        return std::nullopt;
    Target target;
    // A length byte of 200 is cut to 27, so the name cannot run into the fields behind it.
    const int nameLength =
        std::min<int>(*reader.u8(Layout::kVolumeNameOffset), Layout::kVolumeNameFieldSize - 1);
    // The fixed part's name is Mac OS Roman; its ASCII part is all a fallback needs.
    target.volumeName =
        QString::fromLatin1(reader.bytes(Layout::kVolumeNameOffset + 1, nameLength)->toByteArray());
    bool hasPath = false;
    qint64 offset = Layout::kFixedPartSize;
    while (true) {
        const std::optional<std::uint16_t> tag = reader.u16(offset);
        const std::optional<std::uint16_t> length = reader.u16(offset + 2);
        if (!tag || !length || *tag == Tag::kEnd)
            break;
        // Running out of bytes before a tag or length just ends the loop, but a field whose data
        // is cut short rejects the record.
        const std::optional<QByteArrayView> data = reader.bytes(offset + 4, *length);
        if (!data)
            return std::nullopt;
        if (*tag == Tag::kUnicodeVolumeName) {
            if (const QString name = unicodeName(*data); !name.isEmpty())
                target.volumeName = name;
        } else if (*tag == Tag::kPathInVolume) {
            target.pathInVolume = QString::fromUtf8(*data);
            hasPath = !target.pathInVolume.isEmpty();
        }
        // Steps over the uncounted pad byte: length 5 advances 4 + 5 + 1 = 10.
        offset += 4 + *length + (*length % 2);
    }
    if (!hasPath)
        return std::nullopt;
    return target;
}

} // namespace vantle::finder::AliasTarget
