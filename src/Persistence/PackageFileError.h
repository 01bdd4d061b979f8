#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantle {

// A project package that could not be read from or written to disk for a reason of the file
// system (permissions, a full disk, a file that cannot be read), with the user-facing message.
class PackageFileError : public std::exception {
public:
    explicit PackageFileError(QString message);

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace vantle
