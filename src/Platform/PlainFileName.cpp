#include "Platform/PlainFileName.h"

namespace vantle::platform {

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString plainFileName(QString name, const QString& suffix) {
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QChar(0), QLatin1Char('-'));
    const qsizetype room = kLongestFileNameBytes - suffix.toUtf8().size();
    qsizetype bytes = name.toUtf8().size();
    while (bytes > room && !name.isEmpty()) {
        // Drop the last whole character: both halves of a surrogate pair go together.
        const qsizetype width =
            name.size() >= 2 && name.back().isLowSurrogate() && name.at(name.size() - 2).isHighSurrogate()
                ? 2
                : 1;
        bytes -= name.right(width).toUtf8().size();
        name.chop(width);
    }
    return name + suffix;
}

} // namespace vantle::platform
