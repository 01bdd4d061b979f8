#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantle {

// Why a chosen item could not be taken as an app. Carries the item's file name as chosen.
class AppInspectorError : public std::exception {
public:
    enum class Kind {
        notAnApp,   // something exists there, but no app bundle
        missing,    // nothing exists at the path
        unreadable, // the bundle's information property list cannot be read
    };

    AppInspectorError(Kind kind, QString name);

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    // The user-facing message, naming the item in curly quotes.
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const AppInspectorError& a, const AppInspectorError& b) {
        return a.m_kind == b.m_kind && a.m_name == b.m_name;
    }

private:
    Kind m_kind;
    QString m_name;
    QByteArray m_what;
};

} // namespace vantle
