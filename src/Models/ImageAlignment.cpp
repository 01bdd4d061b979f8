#include "Models/ImageAlignment.h"

namespace vantle {

QString rawValue(ImageAlignment value) {
    switch (value) {
    case ImageAlignment::topLeading:
        return QStringLiteral("topLeading");
    case ImageAlignment::top:
        return QStringLiteral("top");
    case ImageAlignment::topTrailing:
        return QStringLiteral("topTrailing");
    case ImageAlignment::leading:
        return QStringLiteral("leading");
    case ImageAlignment::center:
        return QStringLiteral("center");
    case ImageAlignment::trailing:
        return QStringLiteral("trailing");
    case ImageAlignment::bottomLeading:
        return QStringLiteral("bottomLeading");
    case ImageAlignment::bottom:
        return QStringLiteral("bottom");
    case ImageAlignment::bottomTrailing:
        return QStringLiteral("bottomTrailing");
    }
    return {};
}

} // namespace vantle
