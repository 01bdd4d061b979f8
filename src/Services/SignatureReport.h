#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantle {

// What a code-signature inspection found about one app or disk image. The default value is the
// empty report: not signed, nothing known.
struct SignatureReport {
    enum class Target { app, diskImage };

    Target target = Target::app;
    bool isSigned = false;
    bool verifies = false;
    QString verifyMessage;
    std::optional<QString> identifier;
    QStringList authorities; // the certificate chain as printed, leaf first
    std::optional<QString> teamIdentifier;
    bool isAdHoc = false;
    bool hardenedRuntime = false;
    std::optional<QString> timestamp;
    std::optional<bool> gatekeeperAccepted;
    std::optional<QString> gatekeeperSource;
    std::optional<bool> ticketStapled;

    friend bool operator==(const SignatureReport&, const SignatureReport&) = default;
};

} // namespace vantle
