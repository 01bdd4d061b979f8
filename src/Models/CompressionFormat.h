#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// The compression of a compressed image; the raw values are the disk-image tool's format codes.
enum class CompressionFormat { zlib, lzfse, lzma, bzip2 };

template <> struct EnumTraits<CompressionFormat> {
    static constexpr const char* name = "CompressionFormat";
    static constexpr std::array allCases{CompressionFormat::zlib, CompressionFormat::lzfse,
                                         CompressionFormat::lzma, CompressionFormat::bzip2};
};

QString rawValue(CompressionFormat value);
// The localized text the pickers show.
QString title(CompressionFormat value);
// The localized one-line help the export options form shows for the format.
QString detail(CompressionFormat value);

} // namespace vantle
