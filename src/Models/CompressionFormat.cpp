#include "Models/CompressionFormat.h"

#include "Platform/Localization.h"

namespace vantle {

QString rawValue(CompressionFormat value) {
    switch (value) {
    case CompressionFormat::zlib:
        return QStringLiteral("UDZO");
    case CompressionFormat::lzfse:
        return QStringLiteral("ULFO");
    case CompressionFormat::lzma:
        return QStringLiteral("ULMO");
    case CompressionFormat::bzip2:
        return QStringLiteral("UDBZ");
    }
    return {};
}

QString title(CompressionFormat value) {
    switch (value) {
    case CompressionFormat::zlib:
        return localized("zlib (UDZO)");
    case CompressionFormat::lzfse:
        return localized("LZFSE (ULFO)");
    case CompressionFormat::lzma:
        return localized("LZMA (ULMO)");
    case CompressionFormat::bzip2:
        return localized("bzip2 (UDBZ)");
    }
    return {};
}

QString detail(CompressionFormat value) {
    switch (value) {
    case CompressionFormat::zlib:
        return localized("Opens on every macOS version. The safe default.");
    case CompressionFormat::lzfse:
        return localized("Faster to open. macOS 10.11 or later.");
    case CompressionFormat::lzma:
        return localized("Smallest file. macOS 10.15 or later.");
    case CompressionFormat::bzip2:
        return localized("Legacy format, deprecated by Apple.");
    }
    return {};
}

} // namespace vantle
