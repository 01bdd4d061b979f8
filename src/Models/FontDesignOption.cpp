#include "Models/FontDesignOption.h"

#include "Platform/Localization.h"

namespace vantle {

QString rawValue(FontDesignOption value) {
    switch (value) {
    case FontDesignOption::system:
        return QStringLiteral("system");
    case FontDesignOption::rounded:
        return QStringLiteral("rounded");
    case FontDesignOption::serif:
        return QStringLiteral("serif");
    case FontDesignOption::monospaced:
        return QStringLiteral("monospaced");
    }
    return {};
}

QString title(FontDesignOption value) {
    switch (value) {
    case FontDesignOption::system:
        return localized("SF Pro");
    case FontDesignOption::rounded:
        return localized("SF Pro Rounded");
    case FontDesignOption::serif:
        return localized("New York");
    case FontDesignOption::monospaced:
        return localized("SF Mono");
    }
    return {};
}

} // namespace vantle
