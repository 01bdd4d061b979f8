#include "Platform/Images/ICNSWriter.h"

#include "Platform/Images/PNGWriter.h"
#include "Platform/Localization.h"

#include <QtEndian>
#include <array>
#include <future>
#include <vector>

namespace vantle::platform::images {

namespace {

struct EntryKind {
    const char* type;
    int pixels;
    int dpi;
};

// The PNG entry types of icon files since Mac OS X 10.7; the 2× types hold twice the pixels of
// the size they stand for (ic10 is the 512-point icon at 1024 pixels).
constexpr std::array<EntryKind, 11> kEntryKinds{{
    {"icp4", 16, 72},
    {"icp5", 32, 72},
    {"icp6", 64, 72},
    {"ic07", 128, 72},
    {"ic08", 256, 72},
    {"ic09", 512, 72},
    {"ic11", 32, 144},
    {"ic12", 64, 144},
    {"ic13", 256, 144},
    {"ic14", 512, 144},
    {"ic10", 1024, 144},
}};

void appendBigEndian(QByteArray& bytes, quint32 value) {
    char buffer[4];
    qToBigEndian(value, buffer);
    bytes.append(buffer, 4);
}

} // namespace

QByteArray ICNSWriter::entryType(int pixels, int dpi) {
    for (const EntryKind& kind : kEntryKinds) {
        if (kind.pixels == pixels && kind.dpi == dpi)
            return QByteArray(kind.type, 4);
    }
    return {};
}

EncodedData ICNSWriter::encode(const QList<Image>& images) {
    const QString failed = localized("The icon file could not be made.");
    QList<QByteArray> typesUsed;
    for (const Image& image : images) {
        const QByteArray type = image.image.width() == image.image.height()
                                    ? entryType(image.image.width(), image.dpi)
                                    : QByteArray();
        if (type.isEmpty() || typesUsed.contains(type))
            return {{}, failed};
        typesUsed.append(type);
    }
    // Each rendition is compressed on a thread of its own: the largest alone takes most of the
    // time, and the file's bytes are the same in any order of work.
    std::vector<std::future<EncodedData>> pngs;
    for (const Image& image : images)
        pngs.push_back(
            std::async(std::launch::async, [&image] { return PNGWriter::encode(image.image, image.dpi); }));
    QByteArray entries;
    bool succeeded = true;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const EncodedData png = pngs[size_t(i)].get();
        succeeded = succeeded && png.succeeded();
        entries.append(typesUsed[i]);
        appendBigEndian(entries, quint32(8 + png.bytes.size()));
        entries.append(png.bytes);
    }
    if (!succeeded)
        return {{}, failed};
    // Lengths are 32-bit; icons are far smaller, but a wrapped length would damage the file.
    if (qint64(entries.size()) + 8 > qint64(std::numeric_limits<quint32>::max()))
        return {{}, failed};
    QByteArray file("icns");
    appendBigEndian(file, quint32(8 + entries.size()));
    file.append(entries);
    return {std::move(file), {}};
}

QString ICNSWriter::writeFile(const QString& path, const QList<Image>& images) {
    return writeFileAtomically(path, encode(images));
}

} // namespace vantle::platform::images
