#include "Models/CompressionFormat.h"

#include "Platform/Localization.h"

namespace vantle {

EnumTableOf<CompressionFormatCase> enumTable(CompressionFormat) {
    return {"CompressionFormat",
            {{"UDZO", "zlib (UDZO)", "Opens on every macOS version. The safe default."},
             {"ULFO", "LZFSE (ULFO)", "Faster to open. macOS 10.11 or later."},
             {"ULMO", "LZMA (ULMO)", "Smallest file. macOS 10.15 or later."},
             {"UDBZ", "bzip2 (UDBZ)", "Legacy format, deprecated by Apple."}}};
}

QString detail(CompressionFormat value) {
    const CompressionFormatCase* row = rowOf(value);
    return row ? localized(row->detail) : QString();
}

} // namespace vantle
