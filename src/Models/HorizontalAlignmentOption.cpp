#include "Models/HorizontalAlignmentOption.h"

#include "Platform/Localization.h"

namespace vantle {

QString rawValue(HorizontalAlignmentOption value) {
    switch (value) {
    case HorizontalAlignmentOption::leading:
        return QStringLiteral("leading");
    case HorizontalAlignmentOption::center:
        return QStringLiteral("center");
    case HorizontalAlignmentOption::trailing:
        return QStringLiteral("trailing");
    }
    return {};
}

QString title(HorizontalAlignmentOption value) {
    switch (value) {
    case HorizontalAlignmentOption::leading:
        return localized("Left");
    case HorizontalAlignmentOption::center:
        return localized("Center");
    case HorizontalAlignmentOption::trailing:
        return localized("Right");
    }
    return {};
}

} // namespace vantle
