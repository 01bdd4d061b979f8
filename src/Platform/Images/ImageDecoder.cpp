#include "Platform/Images/ImageDecoder.h"

#include "Platform/Binary/ByteReader.h"
#include "Platform/Images/HEIFImage.h"
#include "Platform/Images/ImageFormat.h"
#include "Platform/Images/ImageLimits.h"
#include "Platform/Images/JPEGStructure.h"
#include "Platform/Images/PNGStructure.h"
#include "Platform/Images/PictureMessages.h"
#include "Platform/Images/TIFFStructure.h"
#include "Platform/Localization.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <libheif/heif.h>

namespace vantle::platform::images {

namespace {

// A TIFF may chain any number of directories; a picture has no use for more than a few.
constexpr int kMaxTIFFImages = 64;

// Tags holding where each strip or tile of a TIFF page lies and how long it is.
constexpr quint16 kStripOffsets = 273, kStripByteCounts = 279, kTileOffsets = 324, kTileByteCounts = 325;

QString notAPicture() {
    return localized(
        "The file is not a picture Vantle can open. Use a PNG, JPEG, TIFF, HEIC or GIF picture.");
}

QString fileTooLarge(qint64 bytes) {
    return localized("The picture file is too large (%1 MB). Vantle opens picture files of up to %2 MB.")
        .arg(std::ceil(double(bytes) / (1024.0 * 1024.0)))
        .arg(ImageLimits::kMaxFileBytes / (1024 * 1024));
}

// libjpeg quietly fills the missing rows of a truncated JPEG with grey and reports success.
bool jpegIsComplete(const QByteArray& bytes) {
    return JPEGStructure::parse(bytes).endsProperly(bytes);
}

// libtiff drops a page whose directory was cut off and hands out the pages before it, so a cut
// two-resolution TIFF would open as its small page; it also drops tags whose data was cut off.
// A complete file has a directory chain that ends properly, and every tag value and every strip
// or tile of every page inside the file.
bool tiffIsComplete(const QByteArray& bytes) {
    const std::optional<TIFFStructure> structure = TIFFStructure::parse(bytes);
    if (!structure)
        return true; // BigTIFF and the like: left to libtiff
    bool chainComplete = false;
    const QList<quint32> directories = structure->directories(kMaxTIFFImages, &chainComplete);
    if (!chainComplete || directories.isEmpty())
        return false;
    for (quint32 directory : directories) {
        const auto entries = structure->entries(directory);
        if (!entries)
            return false;
        std::optional<QList<quint32>> offsets, lengths;
        for (const TIFFStructure::Entry& entry : *entries) {
            if (!structure->valuesInside(entry))
                return false;
            const bool isOffsets = entry.tag == kStripOffsets || entry.tag == kTileOffsets;
            if (!isOffsets && entry.tag != kStripByteCounts && entry.tag != kTileByteCounts)
                continue;
            std::optional<QList<quint32>> values = structure->values(entry);
            if (!values) // the table itself lies outside the file
                return false;
            (isOffsets ? offsets : lengths) = std::move(values);
        }
        // Old files may lack the byte counts (libtiff then estimates them) or hold their data
        // elsewhere (old-style JPEG); what is there is checked, the rest left to libtiff.
        if (!offsets)
            continue;
        for (qsizetype index = 0; index < offsets->size(); ++index) {
            const qint64 length = lengths && lengths->size() == offsets->size() ? lengths->at(index) : 1;
            if (!binary::ByteReader(bytes).contains(offsets->at(index), length))
                return false;
        }
    }
    return true;
}

// Qt shows a GIF cut short as far as it got. A complete GIF is a chain of blocks (extensions
// and images, each followed by data sub-blocks) that ends with the trailer byte 0x3B; bytes after
// the trailer do not matter. `canvas` receives the largest width and height of the logical screen
// and of every frame: Qt's reader draws the frames on a canvas of the screen's size, which its
// size() does not report, so the pixel cap must be checked against these.
bool gifIsComplete(const QByteArray& bytes, QSize* canvas) {
    binary::ByteReader reader(bytes);
    reader.setByteOrder(binary::ByteOrder::LittleEndian);
    const auto grow = [&](qint64 sizeOffset) {
        const std::optional<quint16> width = reader.u16(sizeOffset), height = reader.u16(sizeOffset + 2);
        if (width && height)
            *canvas = canvas->expandedTo(QSize(*width, *height));
    };
    grow(6);
    const auto colourTableSize = [](quint8 flags) { return (flags & 0x80) ? 3 * (2 << (flags & 0x07)) : 0; };
    const std::optional<quint8> screenFlags = reader.u8(10);
    if (!screenFlags)
        return false;
    qint64 offset = 13 + colourTableSize(*screenFlags);
    const auto skipSubBlocks = [&]() {
        while (true) {
            const std::optional<quint8> size = reader.u8(offset);
            if (!size)
                return false;
            offset += 1 + *size;
            if (*size == 0)
                return true;
        }
    };
    while (true) {
        const std::optional<quint8> introducer = reader.u8(offset);
        if (!introducer)
            return false;
        if (*introducer == 0x3B)
            return true;
        if (*introducer == 0x21) { // extension: label, then data
            offset += 2;
        } else if (*introducer == 0x2C) { // image: descriptor, local colours, code size, then data
            grow(offset + 5);
            const std::optional<quint8> flags = reader.u8(offset + 9);
            if (!flags)
                return false;
            offset += 10 + colourTableSize(*flags) + 1;
        } else {
            return false;
        }
        if (!skipSubBlocks())
            return false;
    }
}

DecodedImage decodeWithQt(const QByteArray& bytes, ImageFormat format) {
    // libpng stops reading once the pixels are in, so a file cut in its last chunks still decodes.
    if (format == ImageFormat::PNG && !PNGStructure::parse(bytes).complete)
        return {{}, damagedPictureMessage(localized("The PNG data ends early."))};
    if (format == ImageFormat::JPEG && !jpegIsComplete(bytes))
        return {{}, damagedPictureMessage(localized("The JPEG data ends early."))};
    if (format == ImageFormat::TIFF && !tiffIsComplete(bytes))
        return {{}, damagedPictureMessage(localized("The TIFF data ends early."))};
    if (format == ImageFormat::GIF) {
        QSize canvas(0, 0);
        if (!gifIsComplete(bytes, &canvas))
            return {{}, damagedPictureMessage(localized("The GIF data ends early."))};
        if (!canvas.isEmpty() && !ImageLimits::allows(canvas.width(), canvas.height()))
            return {{}, pictureTooLargeMessage(canvas.width(), canvas.height())};
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtImageFormatName(format));
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    // Our own pixel cap is checked from the header first; this limit only has to stay above it
    // (16-bit pictures decode to 8 bytes a pixel) so Qt never refuses silently below the cap.
    reader.setAllocationLimit(int(ImageLimits::kMaxPixels * 8 / (1024 * 1024) + 1));
    if (!reader.canRead())
        return {{}, damagedPictureMessage(reader.errorString())};

    // Of several pages the widest is the picture (the first of equal widths). Sizes come from the
    // headers, so only the page that is kept gets decoded, unless it turns out to be broken.
    struct Page {
        int index;
        QSize size;
    };
    QList<Page> pages;
    const int count = format == ImageFormat::TIFF ? std::clamp(reader.imageCount(), 1, kMaxTIFFImages) : 1;
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToNextImage())
            break;
        const QSize size = reader.size();
        if (size.isValid() && !ImageLimits::allows(size.width(), size.height()))
            return {{}, pictureTooLargeMessage(size.width(), size.height())};
        pages.append({index, size});
    }
    std::stable_sort(pages.begin(), pages.end(),
                     [](const Page& a, const Page& b) { return a.size.width() > b.size.width(); });

    QString error;
    for (const Page& page : pages) {
        if (count > 1 && !reader.jumpToImage(page.index))
            continue;
        QImage image;
        if (!reader.read(&image)) {
            if (error.isEmpty())
                error = reader.errorString();
            continue;
        }
        if (!ImageLimits::allows(image.width(), image.height()))
            return {{}, pictureTooLargeMessage(image.width(), image.height())};
        return {image, {}};
    }
    return {{}, damagedPictureMessage(error)};
}

DecodedImage decodeHEIC(const QByteArray& bytes) {
    const HEIFImage file(bytes);
    if (!file.isOpen())
        return {{}, damagedPictureMessage(file.error())};
    if (!ImageLimits::allows(file.width(), file.height()))
        return {{}, pictureTooLargeMessage(file.width(), file.height())};

    heif_image* decoded = nullptr;
    const heif_error status = heif_decode_image(file.handle(), &decoded, heif_colorspace_RGB,
                                                heif_chroma_interleaved_RGBA, nullptr);
    if (status.code != heif_error_Ok)
        return {{}, damagedPictureMessage(QString::fromUtf8(status.message))};
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> owner(decoded, heif_image_release);

    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (!pixels || !ImageLimits::allows(width, height) || stride < width * 4)
        return {{}, damagedPictureMessage({})};
    const bool premultiplied = heif_image_is_premultiplied_alpha(decoded);
    // copy() detaches the picture from libheif's buffer, which is freed on return.
    QImage image = QImage(pixels, width, height, stride,
                          premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888)
                       .copy();
    if (image.isNull())
        return {{}, damagedPictureMessage({})};
    return {image, {}};
}

} // namespace

DecodedImage ImageDecoder::decode(const QByteArray& bytes) {
    if (bytes.size() > ImageLimits::kMaxFileBytes)
        return {{}, fileTooLarge(bytes.size())};
    const ImageFormat format = detectImageFormat(bytes);
    switch (format) {
    case ImageFormat::Unknown:
        return {{}, notAPicture()};
    case ImageFormat::HEIC:
        return decodeHEIC(bytes);
    default:
        return decodeWithQt(bytes, format);
    }
}

} // namespace vantle::platform::images
