#include "Models/ImageFormatOption.h"

#include "Platform/Localization.h"

namespace vantle {

QString rawValue(ImageFormatOption value) {
    switch (value) {
    case ImageFormatOption::compressed:
        return QStringLiteral("compressed");
    case ImageFormatOption::readOnly:
        return QStringLiteral("readOnly");
    case ImageFormatOption::readWrite:
        return QStringLiteral("readWrite");
    }
    return {};
}

QString title(ImageFormatOption value) {
    switch (value) {
    case ImageFormatOption::compressed:
        return localized("Compressed (read-only)");
    case ImageFormatOption::readOnly:
        return localized("Read-only, uncompressed");
    case ImageFormatOption::readWrite:
        return localized("Read/write");
    }
    return {};
}

} // namespace vantle
