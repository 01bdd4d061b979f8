#include "Models/JSONError.h"

#include "Platform/Localization.h"

namespace vantle {

JSONError::JSONError(Kind kind, QStringList codingPath, QString description)
    : m_kind(kind), m_codingPath(std::move(codingPath)), m_description(std::move(description)) {
    m_what = message().toUtf8();
}

QString JSONError::pathText() const {
    QString text;
    for (const QString& component : m_codingPath) {
        if (!text.isEmpty() && !component.startsWith(u'['))
            text += u'.';
        text += component;
    }
    return text;
}

QString JSONError::message() const {
    if (m_codingPath.isEmpty())
        return m_description;
    return localized("%1 (at “%2”)").arg(m_description, pathText());
}

} // namespace vantle
