#pragma once

#include <QString>
#include <stdexcept>

namespace vantle::platform::hfsplus {

// A volume that cannot be written or read: the message says what was wrong and where.
class HFSPlusError : public std::runtime_error {
public:
    explicit HFSPlusError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    const QString& message() const { return text; }

private:
    QString text;
};

// The caller asked to stop; never confused with a failure.
class HFSPlusCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace vantle::platform::hfsplus
