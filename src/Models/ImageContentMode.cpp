#include "Models/ImageContentMode.h"

#include "Platform/Localization.h"

namespace vantle {

QString rawValue(ImageContentMode value) {
    switch (value) {
    case ImageContentMode::fit:
        return QStringLiteral("fit");
    case ImageContentMode::fill:
        return QStringLiteral("fill");
    case ImageContentMode::stretch:
        return QStringLiteral("stretch");
    }
    return {};
}

QString title(ImageContentMode value) {
    switch (value) {
    case ImageContentMode::fit:
        return localized("Fit");
    case ImageContentMode::fill:
        return localized("Fill");
    case ImageContentMode::stretch:
        return localized("Stretch");
    }
    return {};
}

} // namespace vantle
