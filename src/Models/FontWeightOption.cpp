#include "Models/FontWeightOption.h"

#include "Platform/Localization.h"

namespace vantle {

QString rawValue(FontWeightOption value) {
    switch (value) {
    case FontWeightOption::light:
        return QStringLiteral("light");
    case FontWeightOption::regular:
        return QStringLiteral("regular");
    case FontWeightOption::medium:
        return QStringLiteral("medium");
    case FontWeightOption::semibold:
        return QStringLiteral("semibold");
    case FontWeightOption::bold:
        return QStringLiteral("bold");
    }
    return {};
}

QString title(FontWeightOption value) {
    switch (value) {
    case FontWeightOption::light:
        return localized("Light");
    case FontWeightOption::regular:
        return localized("Regular");
    case FontWeightOption::medium:
        return localized("Medium");
    case FontWeightOption::semibold:
        return localized("Semibold");
    case FontWeightOption::bold:
        return localized("Bold");
    }
    return {};
}

} // namespace vantle
