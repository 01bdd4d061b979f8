#pragma once

#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// The compression of a compressed image; the raw values are the disk-image tool's format codes.
enum class CompressionFormat { zlib, lzfse, lzma, bzip2 };

// A row of the formats' table: the format code, the English title and the English one-line
// help the export options form shows.
struct CompressionFormatCase {
    const char* rawValue;
    const char* title;
    const char* detail;
};

// The rows, in declaration order.
EnumTableOf<CompressionFormatCase> enumTable(CompressionFormat);

// The localized one-line help the export options form shows for the format.
QString detail(CompressionFormat value);

} // namespace vantle
