#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace vantle::Notarization {

// The two ways to sign in to the notary service. They pass once to the tool, which keeps them
// in the user's keychain under a profile name; they are never stored here.
struct AppleIDCredentials {
    QString appleID;
    QString team;
    // An app-specific password: it reaches the tool only through its environment.
    QString appPassword;

    bool operator==(const AppleIDCredentials&) const = default;
};

struct APIKeyCredentials {
    QString keyPath;
    QString keyID;
    std::optional<QString> issuer;

    bool operator==(const APIKeyCredentials&) const = default;
};

using Credentials = std::variant<AppleIDCredentials, APIKeyCredentials>;

} // namespace vantle::Notarization
