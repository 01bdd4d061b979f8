#pragma once

#include "Services/SigningIdentity.h"

#include <QList>
#include <QString>
#include <optional>

namespace vantle::IdentityChoice {

// The identities as the keychain tool listed them; none when the listing failed or was cancelled,
// which is not the same as a keychain without identities.
using Listing = std::optional<QList<SigningIdentity>>;

// The identity hash to store after a listing, given the stored one. A stored hash that is listed
// stays (whatever its kind); otherwise the first "Developer ID Application" identity is chosen,
// or "" when there is none. A failed listing keeps the stored hash: it says nothing about it.
QString automatic(const QString& stored, const Listing& listing);

// The identity of `hash` in the list; none when it is not listed.
std::optional<SigningIdentity> selected(const QList<SigningIdentity>& identities, const QString& hash);

// Whether notarization takes the identity's certificate.
bool isDeveloperIDApplication(const SigningIdentity& identity);

} // namespace vantle::IdentityChoice
