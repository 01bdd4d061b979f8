#include "Platform/Images/ICNSReader.h"

#include "Platform/Binary/ByteReader.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageFormat.h"
#include "Platform/Images/JPEG2000Decoder.h"
#include "Platform/Images/JPEG2000Structure.h"
#include "Platform/Localization.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vantle::platform::images {

namespace {

struct EntryKind {
    const char* type;
    int pixels;
    const char* maskType; // the 8-bit mask of a 24-bit entry; empty for the others
};

// Pixel sizes of the entry types that hold a picture of their own.
constexpr std::array<EntryKind, 21> kEntryKinds{{
    {"is32", 16, "s8mk"}, {"il32", 32, "l8mk"}, {"ih32", 48, "h8mk"}, {"it32", 128, "t8mk"},
    {"ic04", 16, ""},     {"ic05", 32, ""},     {"icsb", 18, ""},     {"icsB", 36, ""},
    {"sb24", 24, ""},     {"SB24", 48, ""},     {"icp4", 16, ""},     {"icp5", 32, ""},
    {"icp6", 64, ""},     {"ic07", 128, ""},    {"ic08", 256, ""},    {"ic09", 512, ""},
    {"ic10", 1024, ""},   {"ic11", 32, ""},     {"ic12", 64, ""},     {"ic13", 256, ""},
    {"ic14", 512, ""},
}};

const EntryKind* kindOf(const QByteArray& type) {
    for (const EntryKind& kind : kEntryKinds) {
        if (type == QByteArrayView(kind.type, 4))
            return &kind;
    }
    return nullptr;
}

// The icon run-length code: a byte below 0x80 is followed by that many plus one literal bytes;
// a byte from 0x80 repeats the next byte (value − 0x80 + 3) times. Each channel is coded on its
// own, one after the other, `channels` planes of `count` bytes. Fails on data that ends early.
bool unpackChannels(QByteArrayView packed, int channels, qsizetype count, QByteArray* planes) {
    planes->resize(channels * count);
    qsizetype in = 0;
    qsizetype out = 0;
    const qsizetype total = planes->size();
    while (out < total) {
        if (in >= packed.size())
            return false;
        const quint8 code = quint8(packed[in++]);
        if (code < 0x80) {
            const qsizetype length = code + 1;
            if (length > packed.size() - in || length > total - out)
                return false;
            std::memcpy(planes->data() + out, packed.data() + in, size_t(length));
            in += length;
            out += length;
        } else {
            const qsizetype length = code - 0x80 + 3;
            if (in >= packed.size() || length > total - out)
                return false;
            std::memset(planes->data() + out, packed[in++], size_t(length));
            out += length;
        }
    }
    return true;
}

QImage fromPlanes(const QByteArray& planes, int pixels, int alphaPlane, int firstColourPlane,
                  const QByteArray& mask) {
    const qsizetype count = qsizetype(pixels) * pixels;
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    for (int y = 0; y < pixels; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            const qsizetype at = qsizetype(y) * pixels + x;
            const auto plane = [&](int index) { return quint8(planes[index * count + at]); };
            int alpha = 0xFF;
            if (alphaPlane >= 0)
                alpha = plane(alphaPlane);
            else if (mask.size() == count)
                alpha = quint8(mask[at]);
            row[x] = qRgba(plane(firstColourPlane), plane(firstColourPlane + 1), plane(firstColourPlane + 2),
                           alpha);
        }
    }
    return image;
}

QByteArray dataOf(const QList<ICNSReader::Entry>& entries, QByteArrayView type) {
    for (const ICNSReader::Entry& entry : entries) {
        if (entry.type == type)
            return entry.data;
    }
    return {};
}

QImage decodeEntry(const ICNSReader::Entry& entry, const QList<ICNSReader::Entry>& entries) {
    const EntryKind* kind = kindOf(entry.type);
    if (!kind)
        return {};
    // PNG or JPEG 2000 data may stand in any picture entry.
    if (detectImageFormat(entry.data) == ImageFormat::PNG)
        return ImageDecoder::decode(entry.data).image;
    if (JPEG2000Structure::hasSignature(entry.data))
        return JPEG2000Decoder::decode(entry.data).image;

    const int pixels = kind->pixels;
    const qsizetype count = qsizetype(pixels) * pixels;
    QByteArray planes;
    if (entry.data.startsWith("ARGB")) {
        if (!unpackChannels(QByteArrayView(entry.data).sliced(4), 4, count, &planes))
            return {};
        return fromPlanes(planes, pixels, 0, 1, {});
    }
    if (*kind->maskType == '\0')
        return {};
    QByteArrayView packed = entry.data;
    if (entry.type == "it32") { // its run-length data follows four zero bytes
        if (packed.size() < 4)
            return {};
        packed = packed.sliced(4);
    }
    if (packed.size() == 3 * count) // stored without compression
        planes = packed.toByteArray();
    else if (!unpackChannels(packed, 3, count, &planes))
        return {};
    return fromPlanes(planes, pixels, -1, 0, dataOf(entries, QByteArrayView(kind->maskType, 4)));
}

} // namespace

ICNSReader::Contents ICNSReader::read(const QByteArray& file) {
    Contents contents;
    const binary::ByteReader reader(file);
    const std::optional<QByteArrayView> magic = reader.bytes(0, 4);
    const std::optional<quint32> declared = reader.u32(4);
    if (!magic || *magic != QByteArrayView("icns") || !declared || *declared < 8) {
        contents.error = localized("The file is not an icon file.");
        return contents;
    }
    // Some writers record a length that disagrees with the file; never read past either end.
    const qint64 end = std::min<qint64>(*declared, file.size());
    qint64 offset = 8;
    while (offset < end) {
        const std::optional<QByteArrayView> type = reader.bytes(offset, 4);
        const std::optional<quint32> length = reader.u32(offset + 4);
        if (!type || !length || *length < 8 || qint64(*length) > end - offset) {
            contents.error = localized("The icon file is damaged.");
            return contents;
        }
        contents.entries.append({type->toByteArray(), file.sliced(offset + 8, *length - 8)});
        offset += *length;
    }
    return contents;
}

QImage ICNSReader::largestImage(const QByteArray& file) {
    const Contents contents = read(file);
    // Try the entries from the largest nominal size down and stop at the first that decodes,
    // instead of decoding every rendition of the icon.
    QList<std::pair<int, const Entry*>> candidates;
    for (const Entry& entry : contents.entries) {
        if (const EntryKind* kind = kindOf(entry.type))
            candidates.append({kind->pixels, &entry});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [pixels, entry] : candidates) {
        QImage image = decodeEntry(*entry, contents.entries);
        if (!image.isNull())
            return image;
    }
    return {};
}

} // namespace vantle::platform::images
