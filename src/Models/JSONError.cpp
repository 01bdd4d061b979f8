#include "Models/JSONError.h"

#include "Platform/Localization.h"

namespace vantle {

JSONError::JSONError(Kind kind, QStringList codingPath, QString description)
    : Error(composedMessage(codingPath, description)), m_kind(kind), m_codingPath(std::move(codingPath)),
      m_description(std::move(description)) {}

QString JSONError::pathTextOf(const QStringList& codingPath) {
    QString text;
    for (const QString& component : codingPath) {
        if (!text.isEmpty() && !component.startsWith(u'['))
            text += u'.';
        text += component;
    }
    return text;
}

QString JSONError::composedMessage(const QStringList& codingPath, const QString& description) {
    if (codingPath.isEmpty())
        return description;
    return localized("%1 (at “%2”)").arg(description, pathTextOf(codingPath));
}

} // namespace vantle
