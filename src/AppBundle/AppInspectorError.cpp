/*
 * Puts the reason an item was refused as an app into a sentence for the user, which becomes the
 * message of the Error base.
 */
#include "AppBundle/AppInspectorError.h"

#include "Platform/Localization.h"

namespace vantle {

namespace {

QString describe(AppInspectorError::Kind kind, const QString& name) {
    switch (kind) {
    case AppInspectorError::Kind::notAnApp:
        return localized("“%1” is not a Mac application. Choose a file that ends in .app.").arg(name);
    case AppInspectorError::Kind::missing:
        return localized("“%1” could not be found. It may have been moved or deleted.").arg(name);
    case AppInspectorError::Kind::unreadable:
        return localized("“%1” could not be read. Its Info.plist is missing or damaged.").arg(name);
    }
    // Reached only by a value outside the enumeration; each named kind returns above.
    return {};
}

} // namespace

// The base is initialised before the members, so describe() reads the name before it is moved into
// m_name.
AppInspectorError::AppInspectorError(Kind kind, QString name)
    : Error(describe(kind, name)), m_kind(kind), m_name(std::move(name)) {}

} // namespace vantle
