#pragma once

#include <QString>

#include <stdexcept>

namespace vantle::platform::udif {

// A disk image that cannot be read or written: the message says what was wrong and where.
class UDIFError : public std::runtime_error {
public:
    explicit UDIFError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Long work stopped because the caller asked; never a failure of the image.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace vantle::platform::udif
