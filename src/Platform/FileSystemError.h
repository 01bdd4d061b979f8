#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantle {

// A file or folder operation that failed, with a message that names the item and the reason.
class FileSystemError : public std::exception {
public:
    explicit FileSystemError(QString message);

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace vantle
