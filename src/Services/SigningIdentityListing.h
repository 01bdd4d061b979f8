#pragma once

#include "Services/SigningIdentity.h"

#include <QList>
#include <QString>

namespace vantle {

// What listing the code-signing identities came to. A listing that failed or was cancelled is
// told apart from one that found none: only a successful listing may decide that a remembered
// identity is gone.
struct SigningIdentityListing {
    enum class Outcome {
        listed,
        failed,
        cancelled,
    };

    Outcome outcome = Outcome::listed;
    // In the tool's order; empty unless listed.
    QList<SigningIdentity> identities;
    // Why the listing failed, as the user reads it; empty unless failed.
    QString failure;

    static SigningIdentityListing found(QList<SigningIdentity> identities) {
        return {Outcome::listed, std::move(identities), {}};
    }
    static SigningIdentityListing failedWith(QString failure) {
        return {Outcome::failed, {}, std::move(failure)};
    }
    static SigningIdentityListing wasCancelled() { return {Outcome::cancelled, {}, {}}; }

    bool listed() const { return outcome == Outcome::listed; }

    bool operator==(const SigningIdentityListing&) const = default;
};

} // namespace vantle
