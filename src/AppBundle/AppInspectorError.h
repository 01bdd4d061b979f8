#pragma once

#include "Platform/Error.h"

#include <QString>

namespace vantle {

// Why a chosen item could not be taken as an app. Carries the item's file name as chosen; the
// message names it in curly quotes.
class AppInspectorError : public Error {
public:
    enum class Kind {
        notAnApp,   // something exists there, but no app bundle
        missing,    // nothing exists at the path
        unreadable, // the bundle's information property list cannot be read
    };

    AppInspectorError(Kind kind, QString name);

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }

    friend bool operator==(const AppInspectorError& a, const AppInspectorError& b) {
        return a.m_kind == b.m_kind && a.m_name == b.m_name;
    }

private:
    Kind m_kind;
    QString m_name;
};

} // namespace vantle
