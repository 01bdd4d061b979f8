#pragma once

#include "Services/CheckItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantle {

// What one code-signature inspection found. A field whose tool could not be run keeps its empty
// value; an unsigned file is the empty report of its target.
struct SignatureReport {
    // What is inspected: it chooses the tools' arguments, the texts and the rows.
    enum class Target { app, diskImage };

    // Whether the leaf certificate is a Developer ID Application one, which Gatekeeper accepts for
    // downloads.
    static bool isDeveloperID(const QString& leafAuthority);

    Target target = Target::app;
    bool isSigned = false;
    bool verifies = false;
    // The verification tool's output, trimmed.
    QString verifyMessage;
    std::optional<QString> identifier;
    // The certificate chain as printed, leaf first.
    QStringList authorities;
    std::optional<QString> teamIdentifier;
    bool isAdHoc = false;
    bool hardenedRuntime = false;
    std::optional<QString> timestamp;
    std::optional<bool> gatekeeperAccepted;
    // The text after "source=" in the assessment's output.
    std::optional<QString> gatekeeperSource;
    // Absent also when the ticket was not looked for.
    std::optional<bool> ticketStapled;

    static SignatureReport empty(Target target);

    // The report told as rows, made anew (with new ids) on every call.
    QList<CheckItem> checks() const;

    bool operator==(const SignatureReport&) const = default;
};

size_t qHash(const SignatureReport& report, size_t seed = 0);

} // namespace vantle
