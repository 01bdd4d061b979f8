#include "Models/ArrowHeadStyle.h"

#include "Platform/Localization.h"

namespace vantle {

QString rawValue(ArrowHeadStyle value) {
    switch (value) {
    case ArrowHeadStyle::open:
        return QStringLiteral("open");
    case ArrowHeadStyle::filled:
        return QStringLiteral("filled");
    case ArrowHeadStyle::chevron:
        return QStringLiteral("chevron");
    }
    return {};
}

QString title(ArrowHeadStyle value) {
    switch (value) {
    case ArrowHeadStyle::open:
        return localized("Open");
    case ArrowHeadStyle::filled:
        return localized("Filled");
    case ArrowHeadStyle::chevron:
        return localized("Chevron");
    }
    return {};
}

} // namespace vantle
