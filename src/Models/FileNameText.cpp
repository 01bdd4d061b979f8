#include "Models/FileNameText.h"

namespace vantle::FileNameText {

QString replacingPathSeparators(QString text) {
    text.replace(u'/', u'-');
    text.replace(u':', u'-');
    return text;
}

QString lastPathComponent(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const QString trimmed = path.left(end);
    if (trimmed == u"/")
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

} // namespace vantle::FileNameText
