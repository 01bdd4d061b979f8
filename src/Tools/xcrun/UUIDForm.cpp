#include "Tools/xcrun/UUIDForm.h"

#include <QRegularExpression>

namespace vantle::xcrun {

bool isUUID(const QString& text) {
    // Anchored whole: "$" alone would let a trailing line feed through.
    static const QRegularExpression kUUID(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return kUUID.match(text).hasMatch();
}

} // namespace vantle::xcrun
