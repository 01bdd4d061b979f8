#include "Models/ShapeKind.h"

#include "Platform/Localization.h"

namespace vantle {

QString rawValue(ShapeKind value) {
    switch (value) {
    case ShapeKind::rectangle:
        return QStringLiteral("rectangle");
    case ShapeKind::ellipse:
        return QStringLiteral("ellipse");
    case ShapeKind::line:
        return QStringLiteral("line");
    }
    return {};
}

QString title(ShapeKind value) {
    switch (value) {
    case ShapeKind::rectangle:
        return localized("Rectangle");
    case ShapeKind::ellipse:
        return localized("Ellipse");
    case ShapeKind::line:
        return localized("Line");
    }
    return {};
}

} // namespace vantle
