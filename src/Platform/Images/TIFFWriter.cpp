#include "Platform/Images/TIFFWriter.h"

#include "Platform/Localization.h"

#include <QColorSpace>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace vantle::platform::images {

namespace {

// libtiff writes through these callbacks into a growing buffer, so the file on disk is only
// touched once the whole TIFF exists.
struct MemoryFile {
    QByteArray data;
    qint64 position = 0;
    QString error;
};

tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    const qint64 available = std::max<qint64>(0, file->data.size() - file->position);
    const qint64 count = std::min<qint64>(size, available);
    std::memcpy(buffer, file->data.constData() + file->position, size_t(count));
    file->position += count;
    return tmsize_t(count);
}

tmsize_t writeMemory(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    const qint64 end = file->position + size;
    if (size < 0 || end > qint64(std::numeric_limits<qsizetype>::max() / 2))
        return -1;
    if (end > file->data.size())
        file->data.resize(qsizetype(end), '\0');
    std::memcpy(file->data.data() + file->position, buffer, size_t(size));
    file->position = end;
    return size;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->data.size();
    const qint64 target = base + qint64(offset);
    if (target < 0)
        return toff_t(-1);
    file->position = target;
    return toff_t(target);
}

int closeMemory(thandle_t) {
    return 0;
}

toff_t sizeOfMemory(thandle_t handle) {
    return toff_t(static_cast<MemoryFile*>(handle)->data.size());
}

int mapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

int keepError(TIFF*, void* userData, const char* module, const char* format, va_list arguments) {
    auto* file = static_cast<MemoryFile*>(userData);
    if (file->error.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        file->error = QString::fromUtf8(text);
    }
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

bool isOpaque(const QImage& rgba) {
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            if (row[4 * x + 3] != 0xFF)
                return false;
        }
    }
    return true;
}

bool writePage(TIFF* tiff, const TIFFWriter::Page& page) {
    // Opaque pictures go without an alpha channel; others keep unassociated (straight) alpha,
    // which every TIFF reader draws the same way.
    QImage pixels = page.image.convertToFormat(QImage::Format_RGBA8888);
    const bool opaque = !page.image.hasAlphaChannel() || isOpaque(pixels);
    if (opaque)
        pixels = pixels.convertToFormat(QImage::Format_RGB888);
    const uint16_t samples = opaque ? 3 : 4;

    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(pixels.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    if (!opaque) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    // Pictures are drawn in sRGB; saying so keeps the Mac from guessing another colour space.
    const QColorSpace colourSpace =
        page.image.colorSpace().isValid() ? page.image.colorSpace() : QColorSpace(QColorSpace::SRgb);
    const QByteArray profile = colourSpace.iccProfile();
    if (!profile.isEmpty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.constData());
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(page.dpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(page.dpi));
    // libtiff's estimate keeps each strip near 8 KB uncompressed, which readers handle well.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));

    for (int y = 0; y < pixels.height(); ++y) {
        if (TIFFWriteScanline(tiff, const_cast<uchar*>(pixels.constScanLine(y)), uint32_t(y), 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(tiff) != 0;
}

} // namespace

EncodedData TIFFWriter::encode(const QList<Page>& pages) {
    const QString failed = localized("The TIFF picture could not be made.");
    if (pages.isEmpty())
        return {{}, failed};
    for (const Page& page : pages) {
        if (page.image.isNull() || page.dpi <= 0)
            return {{}, failed};
    }

    MemoryFile file;
    const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                   TIFFOpenOptionsFree);
    if (!options)
        return {{}, failed};
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, nullptr);
    TIFF* tiff = TIFFClientOpenExt("memory", "w", &file, readMemory, writeMemory, seekMemory, closeMemory,
                                   sizeOfMemory, mapNothing, unmapNothing, options.get());
    if (!tiff)
        return {{}, failed};
    bool written = true;
    for (const Page& page : pages) {
        if (!writePage(tiff, page)) {
            written = false;
            break;
        }
    }
    TIFFClose(tiff);
    if (!written || !file.error.isEmpty())
        return {{}, file.error.isEmpty() ? failed : failed + QLatin1Char(' ') + file.error};
    return {std::move(file.data), {}};
}

QString TIFFWriter::writeFile(const QString& path, const QList<Page>& pages) {
    return writeFileAtomically(path, encode(pages));
}

} // namespace vantle::platform::images
