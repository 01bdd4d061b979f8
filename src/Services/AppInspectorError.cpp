#include "Services/AppInspectorError.h"

#include "Platform/Localization.h"

namespace vantle {

AppInspectorError::AppInspectorError(Kind kind, QString name)
    : m_kind(kind), m_name(std::move(name)), m_what(errorDescription().toUtf8()) {}

QString AppInspectorError::errorDescription() const {
    switch (m_kind) {
    case Kind::notAnApp:
        return localized("“%1” is not a Mac application. Choose a file that ends in .app.").arg(m_name);
    case Kind::missing:
        return localized("“%1” could not be found. It may have been moved or deleted.").arg(m_name);
    case Kind::unreadable:
        return localized("“%1” could not be read. Its Info.plist is missing or damaged.").arg(m_name);
    }
    return {};
}

} // namespace vantle
