#include "SamplePictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <openjpeg.h>
#include <vector>
#include <zlib.h>

namespace vantle::platform::images::samples {

namespace {

QByteArray encodeWithQt(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return {};
    return bytes;
}

void putU16(QByteArray& bytes, qsizetype at, quint16 value) {
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}

void putU32(QByteArray& bytes, qsizetype at, quint32 value) {
    qToBigEndian(value, bytes.data() + at);
}

template <typename T> void append(QByteArray& bytes, T value, bool littleEndian) {
    char buffer[sizeof(T)];
    if (littleEndian)
        qToLittleEndian(value, buffer);
    else
        qToBigEndian(value, buffer);
    bytes.append(buffer, sizeof(T));
}

// OpenJPEG writes through these callbacks into a growing buffer.
struct MemorySink {
    QByteArray bytes;
    qsizetype position = 0;
};

OPJ_SIZE_T writeSink(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* sink = static_cast<MemorySink*>(user);
    if (sink->position + qsizetype(count) > sink->bytes.size())
        sink->bytes.resize(sink->position + qsizetype(count));
    std::memcpy(sink->bytes.data() + sink->position, buffer, count);
    sink->position += qsizetype(count);
    return count;
}

OPJ_OFF_T skipSink(OPJ_OFF_T count, void* user) {
    auto* sink = static_cast<MemorySink*>(user);
    sink->position += qsizetype(count);
    if (sink->position > sink->bytes.size())
        sink->bytes.resize(sink->position);
    return count;
}

OPJ_BOOL seekSink(OPJ_OFF_T offset, void* user) {
    static_cast<MemorySink*>(user)->position = qsizetype(offset);
    return OPJ_TRUE;
}

} // namespace

QImage twoColourImage(int width, int height, int alpha) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0, alpha));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(width / 2, 0, width - width / 2, height, QColor(0, 0, 255, alpha));
    return image;
}

QByteArray png(const QImage& image, std::optional<double> dpi) {
    QImage copy = image;
    if (dpi) {
        copy.setDotsPerMeterX(int(std::round(*dpi / 0.0254)));
        copy.setDotsPerMeterY(int(std::round(*dpi / 0.0254)));
        return encodeWithQt(copy, "png");
    }
    // Qt writes pHYs whenever the image has a resolution; strip it to get a PNG without one.
    QByteArray bytes = encodeWithQt(copy, "png");
    const qsizetype at = bytes.indexOf("pHYs");
    if (at >= 4)
        bytes.remove(at - 4, 4 + 4 + 9 + 4);
    return bytes;
}

QByteArray jpeg(const QImage& image) {
    return jpegWithDensity(image, std::nullopt, std::nullopt);
}

QByteArray bmp(const QImage& image) {
    return encodeWithQt(image, "bmp");
}

QByteArray gif(int width, int height) {
    QByteArray bytes("GIF89a");
    append<quint16>(bytes, quint16(width), true);
    append<quint16>(bytes, quint16(height), true);
    bytes.append("\x80\x00\x00", 3);             // global colour table of two entries
    bytes.append("\x20\x80\xC0\xFF\xFF\xFF", 6); // colour 0 and colour 1
    bytes.append('\x2C');
    append<quint16>(bytes, 0, true);
    append<quint16>(bytes, 0, true);
    append<quint16>(bytes, quint16(width), true);
    append<quint16>(bytes, quint16(height), true);
    bytes.append('\0');
    // LZW with a minimum code size of 2: clear (4) before every two pixels keeps codes at 3 bits.
    std::vector<int> codes;
    const int pixels = width * height;
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            codes.push_back(4);
        codes.push_back(0);
    }
    codes.push_back(5);
    QByteArray packed;
    quint32 accumulator = 0;
    int bits = 0;
    for (int code : codes) {
        accumulator |= quint32(code) << bits;
        bits += 3;
        while (bits >= 8) {
            packed.append(char(accumulator & 0xFF));
            accumulator >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        packed.append(char(accumulator & 0xFF));
    bytes.append('\x02');
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        bytes.append(char(block.size()));
        bytes.append(block);
    }
    bytes.append('\0');
    bytes.append(';');
    return bytes;
}

QByteArray exifBlock(double resolution, int unit, bool littleEndian) {
    QByteArray tiff(littleEndian ? "II" : "MM");
    append<quint16>(tiff, 42, littleEndian);
    append<quint32>(tiff, 8, littleEndian);
    append<quint16>(tiff, 3, littleEndian); // three entries
    const quint32 rationalsAt = 8 + 2 + 3 * 12 + 4;
    for (quint16 tag : {quint16(282), quint16(283)}) {
        append<quint16>(tiff, tag, littleEndian);
        append<quint16>(tiff, 5, littleEndian);
        append<quint32>(tiff, 1, littleEndian);
        append<quint32>(tiff, rationalsAt + (tag == 283 ? 8 : 0), littleEndian);
    }
    append<quint16>(tiff, 296, littleEndian);
    append<quint16>(tiff, 3, littleEndian);
    append<quint32>(tiff, 1, littleEndian);
    append<quint16>(tiff, quint16(unit), littleEndian);
    append<quint16>(tiff, 0, littleEndian);
    append<quint32>(tiff, 0, littleEndian); // no next directory
    for (int i = 0; i < 2; ++i) {
        append<quint32>(tiff, quint32(std::round(resolution * 1000)), littleEndian);
        append<quint32>(tiff, 1000, littleEndian);
    }
    return tiff;
}

QByteArray jpegWithDensity(const QImage& image, std::optional<int> jfifDPI,
                           std::optional<double> exifResolution, int exifUnit, bool littleEndianExif) {
    QByteArray bytes = encodeWithQt(image.convertToFormat(QImage::Format_RGB32), "jpeg");
    // Qt writes a JFIF segment right after the start marker: FF E0, length, "JFIF\0", version,
    // unit, x density, y density.
    if (bytes.mid(6, 5) != QByteArray("JFIF\0", 5))
        return {};
    bytes[13] = char(jfifDPI ? 1 : 0);
    putU16(bytes, 14, quint16(jfifDPI.value_or(1)));
    putU16(bytes, 16, quint16(jfifDPI.value_or(1)));
    if (exifResolution) {
        const QByteArray payload =
            QByteArray("Exif\0\0", 6) + exifBlock(*exifResolution, exifUnit, littleEndianExif);
        QByteArray segment("\xff\xe1");
        append<quint16>(segment, quint16(payload.size() + 2), false);
        segment.append(payload);
        const quint16 jfifLength = qFromBigEndian<quint16>(bytes.constData() + 4);
        bytes.insert(4 + jfifLength, segment);
    }
    return bytes;
}

QByteArray heic(const QImage& image, const QByteArray& exif) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return {};
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    heif_image* picture = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &picture);
    heif_image_add_plane(picture, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width() * 3));
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image_handle* handle = nullptr;
    heif_context_encode_image(context, picture, encoder, nullptr, &handle);
    if (handle && !exif.isEmpty())
        heif_context_add_exif_metadata(context, handle, exif.constData(), int(exif.size()));
    QByteArray bytes;
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* userdata) {
                           static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data),
                                                                      qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    if (handle)
        heif_context_write(context, &writer, &bytes);
    if (handle)
        heif_image_handle_release(handle);
    heif_image_release(picture);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

QByteArray pngClaimingSize(const QByteArray& png, quint32 width, quint32 height) {
    QByteArray bytes = png;
    // The signature (8), then IHDR: length (4), "IHDR" (4), width, height, …, CRC over type and data.
    putU32(bytes, 16, width);
    putU32(bytes, 20, height);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 4 + 13));
    putU32(bytes, 12 + 4 + 13, crc);
    return bytes;
}

QByteArray jpegClaimingSize(const QByteArray& jpeg, quint16 width, quint16 height) {
    QByteArray bytes = jpeg;
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    if (frame < 0)
        return {};
    // FF C0, length, precision, height, width.
    putU16(bytes, frame + 5, height);
    putU16(bytes, frame + 7, width);
    return bytes;
}

} // namespace vantle::platform::images::samples

namespace vantle::platform::images::samples {

QByteArray jpeg2000(const QImage& image, int channels, JPEG2000Form form) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int width = rgba.width(), height = rgba.height();
    std::vector<opj_image_cmptparm_t> parameters(static_cast<std::size_t>(channels));
    for (opj_image_cmptparm_t& component : parameters) {
        component = {};
        component.dx = component.dy = 1;
        component.w = OPJ_UINT32(width);
        component.h = OPJ_UINT32(height);
        component.prec = 8;
    }
    const std::unique_ptr<opj_image_t, decltype(&opj_image_destroy)> picture(
        opj_image_create(OPJ_UINT32(channels), parameters.data(),
                         channels < 3 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB),
        opj_image_destroy);
    picture->x1 = OPJ_UINT32(width);
    picture->y1 = OPJ_UINT32(height);
    const int colours = channels % 2 == 0 ? channels - 1 : channels;
    if (colours != channels)
        picture->comps[channels - 1].alpha = 1;
    for (int y = 0; y < height; ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * width + x;
            for (int colour = 0; colour < colours; ++colour)
                picture->comps[colour].data[at] = row[4 * x + (colours == 1 ? 0 : colour)];
            if (colours != channels)
                picture->comps[channels - 1].data[at] = row[4 * x + 3];
        }
    }

    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 0; // lossless
    settings.cp_disto_alloc = 1;
    settings.numresolution = std::max(1, std::min(6, int(std::log2(std::min(width, height))) + 1));
    const std::unique_ptr<opj_codec_t, decltype(&opj_destroy_codec)> codec(
        opj_create_compress(form == JPEG2000Form::JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K), opj_destroy_codec);
    if (!opj_setup_encoder(codec.get(), &settings, picture.get()))
        return {};
    MemorySink sink;
    const std::unique_ptr<opj_stream_t, decltype(&opj_stream_destroy)> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE), opj_stream_destroy);
    opj_stream_set_user_data(stream.get(), &sink, nullptr);
    opj_stream_set_write_function(stream.get(), writeSink);
    opj_stream_set_skip_function(stream.get(), skipSink);
    opj_stream_set_seek_function(stream.get(), seekSink);
    if (!opj_start_compress(codec.get(), picture.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
        return {};
    return sink.bytes;
}

} // namespace vantle::platform::images::samples
