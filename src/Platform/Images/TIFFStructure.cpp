#include "Platform/Images/TIFFStructure.h"

namespace vantle::platform::images {

namespace {

// Bytes per value of the TIFF field types; 0 for types we do not know.
int typeSize(quint16 type) {
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 0;
    }
}

// Entry lists can be enormous in a crafted file; no real directory comes near this.
constexpr quint32 kMaxEntryValues = 1u << 20;

} // namespace

std::optional<TIFFStructure> TIFFStructure::parse(QByteArrayView data) {
    binary::ByteReader reader(data);
    const std::optional<QByteArrayView> order = reader.bytes(0, 2);
    if (!order)
        return std::nullopt;
    if (*order == QByteArrayView("II"))
        reader.setByteOrder(binary::ByteOrder::LittleEndian);
    else if (*order != QByteArrayView("MM"))
        return std::nullopt;
    const std::optional<quint32> first = reader.u32(4);
    if (reader.u16(2) != 42 || !first)
        return std::nullopt;
    TIFFStructure structure(reader);
    structure.m_firstDirectory = *first;
    return structure;
}

QList<quint32> TIFFStructure::directories(int limit, bool* complete) const {
    QList<quint32> offsets;
    quint32 next = m_firstDirectory;
    while (next != 0 && offsets.size() < limit && !offsets.contains(next)) {
        const std::optional<quint16> count = m_reader.u16(next);
        const std::optional<quint32> following =
            count ? m_reader.u32(qint64(next) + 2 + 12 * qint64(*count)) : std::nullopt;
        if (!following)
            break;
        offsets.append(next);
        next = *following;
    }
    if (complete) // a walk stopped by the limit is not a broken chain
        *complete = next == 0 || offsets.size() == limit;
    return offsets;
}

std::optional<QList<TIFFStructure::Entry>> TIFFStructure::entries(quint32 directory) const {
    const std::optional<quint16> count = m_reader.u16(directory);
    if (!count || !m_reader.contains(qint64(directory) + 2, 12 * qint64(*count)))
        return std::nullopt;
    QList<Entry> result;
    result.reserve(*count);
    for (quint16 index = 0; index < *count; ++index) {
        const qint64 at = qint64(directory) + 2 + 12 * qint64(index);
        result.append({*m_reader.u16(at), *m_reader.u16(at + 2), *m_reader.u32(at + 4), at + 8});
    }
    return result;
}

bool TIFFStructure::valuesInside(const Entry& entry) const {
    const qint64 length = qint64(typeSize(entry.type)) * entry.count;
    if (length <= 4)
        return true;
    const std::optional<quint32> offset = m_reader.u32(entry.position);
    return offset && m_reader.contains(*offset, length);
}

std::optional<QList<quint32>> TIFFStructure::values(const Entry& entry) const {
    const int size = typeSize(entry.type);
    if (size == 0 || entry.count > kMaxEntryValues)
        return std::nullopt;
    const qint64 length = qint64(size) * entry.count;
    qint64 at = entry.position;
    if (length > 4) { // values that do not fit the entry lie at an offset
        const std::optional<quint32> offset = m_reader.u32(entry.position);
        if (!offset)
            return std::nullopt;
        at = *offset;
    }
    if (!m_reader.contains(at, length))
        return std::nullopt;
    QList<quint32> values;
    for (quint32 index = 0; index < entry.count; ++index) {
        switch (entry.type) {
        case 1:
            values.append(*m_reader.u8(at + index));
            break;
        case 3:
            values.append(*m_reader.u16(at + 2 * qint64(index)));
            break;
        case 4:
            values.append(*m_reader.u32(at + 4 * qint64(index)));
            break;
        case 5:
            values.append(*m_reader.u32(at + 8 * qint64(index)));
            values.append(*m_reader.u32(at + 8 * qint64(index) + 4));
            break;
        default:
            return std::nullopt;
        }
    }
    return values;
}

} // namespace vantle::platform::images
