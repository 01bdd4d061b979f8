#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantle {

// The base of every typed failure in the system: one user-facing message, also given to
// std::exception as UTF-8, so a caller that knows nothing of the kind can still show it.
// Cancellation is deliberately not an Error (see CancellationError).
class Error : public std::exception {
public:
    explicit Error(QString message);

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace vantle
