#include "Platform/Images/JPEG2000Decoder.h"

#include "Platform/Images/ImageLimits.h"
#include "Platform/Images/JPEG2000Structure.h"
#include "Platform/Images/PictureMessages.h"
#include "Platform/Localization.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <openjpeg.h>

namespace vantle::platform::images {

namespace {

// Real icons are one tile; a header that cuts its picture into more than this many asks
// OpenJPEG for a table entry per tile before a single pixel is read.
constexpr qint64 kMaxTiles = 4096;
// OpenJPEG holds every sample as a 32-bit integer, a whole plane per component, besides the
// picture it hands back: four times a 32-bit picture's size for RGBA. This keeps one decode
// within the 400 MB that ImageLimits grants a picture.
constexpr qint64 kMaxSampleBytes = 400ll * 1024 * 1024;

// OpenJPEG reads through these callbacks from the bytes in memory.
struct MemorySource {
    const unsigned char* data = nullptr;
    OPJ_SIZE_T size = 0;
    OPJ_SIZE_T position = 0;
};

OPJ_SIZE_T readSource(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* source = static_cast<MemorySource*>(user);
    if (source->position >= source->size)
        return OPJ_SIZE_T(-1); // the end, as OpenJPEG expects it
    const OPJ_SIZE_T available = std::min(count, source->size - source->position);
    std::memcpy(buffer, source->data + source->position, available);
    source->position += available;
    return available;
}

OPJ_OFF_T skipSource(OPJ_OFF_T count, void* user) {
    auto* source = static_cast<MemorySource*>(user);
    if (count < 0 ? OPJ_SIZE_T(-count) > source->position
                  : OPJ_SIZE_T(count) > source->size - source->position) {
        source->position = source->size;
        return -1;
    }
    source->position = OPJ_SIZE_T(OPJ_OFF_T(source->position) + count);
    return count;
}

OPJ_BOOL seekSource(OPJ_OFF_T offset, void* user) {
    auto* source = static_cast<MemorySource*>(user);
    if (offset < 0 || OPJ_SIZE_T(offset) > source->size)
        return OPJ_FALSE;
    source->position = OPJ_SIZE_T(offset);
    return OPJ_TRUE;
}

// The first thing OpenJPEG complained about; its warnings and notes are dropped.
void keepFirstError(const char* message, void* user) {
    auto* error = static_cast<QString*>(user);
    if (error->isEmpty())
        *error = QString::fromUtf8(message).trimmed();
}

void ignoreMessage(const char*, void*) {}

struct CodecFree {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamFree {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageFree {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

QString unsupported() {
    return localized("The JPEG 2000 picture uses a colour layout Vantle cannot show.");
}

// One component's sample as 8 bits: signed samples are shifted to start at zero, deeper ones
// scaled down with rounding.
int eightBit(OPJ_INT32 sample, const opj_image_comp_t& component) {
    const int precision = int(component.prec);
    const qint64 maximum = (qint64(1) << precision) - 1;
    qint64 value = sample;
    if (component.sgnd)
        value += qint64(1) << (precision - 1);
    value = std::clamp<qint64>(value, 0, maximum);
    return precision == 8 ? int(value) : int((value * 255 + maximum / 2) / maximum);
}

// Gray, gray and alpha, RGB or RGBA, every component at full resolution (icons never subsample).
DecodedImage toImage(const opj_image_t& decoded) {
    const int count = int(decoded.numcomps);
    if (count < 1 || count > 4 || decoded.color_space == OPJ_CLRSPC_SYCC ||
        decoded.color_space == OPJ_CLRSPC_EYCC || decoded.color_space == OPJ_CLRSPC_CMYK)
        return {{}, unsupported()};
    const opj_image_comp_t* components = decoded.comps;
    const OPJ_UINT32 width = components[0].w, height = components[0].h;
    if (!ImageLimits::allows(width, height))
        return {{}, damagedPictureMessage({})};
    for (int index = 0; index < count; ++index) {
        const opj_image_comp_t& component = components[index];
        if (!component.data || component.w != width || component.h != height || component.prec < 1 ||
            component.prec > 16)
            return {{}, unsupported()};
    }
    const bool hasAlpha = count == 2 || count == 4;
    const bool premultiplied = hasAlpha && components[count - 1].alpha == 2;
    QImage image(int(width), int(height),
                 premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
    if (image.isNull())
        return {{}, damagedPictureMessage({})};
    const int colourCount = hasAlpha ? count - 1 : count;
    for (OPJ_UINT32 y = 0; y < height; ++y) {
        uchar* row = image.scanLine(int(y));
        for (OPJ_UINT32 x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * width + x;
            const auto sample = [&](int index) {
                return eightBit(components[index].data[at], components[index]);
            };
            const int red = sample(0);
            row[4 * x + 0] = uchar(red);
            row[4 * x + 1] = uchar(colourCount == 3 ? sample(1) : red);
            row[4 * x + 2] = uchar(colourCount == 3 ? sample(2) : red);
            row[4 * x + 3] = uchar(hasAlpha ? sample(count - 1) : 255);
        }
    }
    return {image, {}};
}

} // namespace

DecodedImage JPEG2000Decoder::decode(QByteArrayView bytes) {
    const std::optional<JPEG2000Structure> structure = JPEG2000Structure::parse(bytes);
    if (!structure)
        return {{}, damagedPictureMessage(localized("The JPEG 2000 header is missing or incomplete."))};
    if (!ImageLimits::allows(structure->width, structure->height) ||
        structure->width * structure->height * structure->components * qint64(sizeof(OPJ_INT32)) >
            kMaxSampleBytes)
        return {{}, pictureTooLargeMessage(structure->width, structure->height)};
    if (structure->tiles > kMaxTiles || structure->components > 4 || structure->precision > 16)
        return {{}, unsupported()};

    const std::unique_ptr<opj_codec_t, CodecFree> codec(opj_create_decompress(
        structure->form == JPEG2000Structure::Form::JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec)
        return {{}, damagedPictureMessage({})};
    QString error;
    opj_set_error_handler(codec.get(), keepFirstError, &error);
    opj_set_warning_handler(codec.get(), ignoreMessage, nullptr);
    opj_set_info_handler(codec.get(), ignoreMessage, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // Strict: a stream that ends early fails instead of decoding to a blurred or partial picture.
    if (!opj_setup_decoder(codec.get(), &parameters) || !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
        return {{}, damagedPictureMessage(error)};

    MemorySource source{reinterpret_cast<const unsigned char*>(bytes.data()), OPJ_SIZE_T(bytes.size()), 0};
    const std::unique_ptr<opj_stream_t, StreamFree> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream)
        return {{}, damagedPictureMessage({})};
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    opj_stream_set_user_data_length(stream.get(), OPJ_UINT64(source.size));
    opj_stream_set_read_function(stream.get(), readSource);
    opj_stream_set_skip_function(stream.get(), skipSource);
    opj_stream_set_seek_function(stream.get(), seekSource);

    opj_image_t* header = nullptr;
    const bool headerRead = opj_read_header(stream.get(), codec.get(), &header);
    const std::unique_ptr<opj_image_t, ImageFree> decoded(header);
    if (!headerRead || !decoded)
        return {{}, damagedPictureMessage(error)};
    if (!opj_decode(codec.get(), stream.get(), decoded.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        return {{}, damagedPictureMessage(error)};
    return toImage(*decoded);
}

} // namespace vantle::platform::images
