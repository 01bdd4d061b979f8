#include "Platform/UDIF/ImageFormat.h"

#include <array>

namespace vantle::platform::udif {

namespace {

struct FormatName {
    ImageFormat format;
    const char* code;
    const char* description;
};

constexpr std::array<FormatName, 8> kFormats{{
    {ImageFormat::UDRW, "UDRW", "UDIF read/write"},
    {ImageFormat::UDRO, "UDRO", "UDIF read-only"},
    {ImageFormat::UDCO, "UDCO", "UDIF ADC-compressed"},
    {ImageFormat::UDZO, "UDZO", "UDIF zlib-compressed"},
    {ImageFormat::UDBZ, "UDBZ", "UDIF bzip2-compressed"},
    {ImageFormat::ULFO, "ULFO", "UDIF lzfse-compressed"},
    {ImageFormat::ULMO, "ULMO", "UDIF lzma-compressed"},
    {ImageFormat::RAW, "RAW*", "raw read-only"},
}};

} // namespace

QString formatCode(ImageFormat format) {
    for (const auto& entry : kFormats)
        if (entry.format == format)
            return QString::fromLatin1(entry.code);
    return {};
}

std::optional<ImageFormat> formatFromCode(const QString& code) {
    for (const auto& entry : kFormats)
        if (code == QLatin1String(entry.code))
            return entry.format;
    return std::nullopt;
}

QString formatDescription(ImageFormat format) {
    for (const auto& entry : kFormats)
        if (entry.format == format)
            return QString::fromLatin1(entry.description);
    return {};
}

} // namespace vantle::platform::udif
