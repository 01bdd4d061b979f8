#include "Features/Signing/IdentityChoice.h"

namespace vantle::IdentityChoice {

bool isDeveloperIDApplication(const SigningIdentity& identity) {
    return identity.name.startsWith(QLatin1String("Developer ID Application"), Qt::CaseSensitive);
}

std::optional<SigningIdentity> selected(const QList<SigningIdentity>& identities, const QString& hash) {
    for (const SigningIdentity& identity : identities) {
        if (identity.hash == hash)
            return identity;
    }
    return std::nullopt;
}

QString automatic(const QString& stored, const Listing& listing) {
    if (!listing)
        return stored;
    if (!stored.isEmpty() && selected(*listing, stored))
        return stored;
    for (const SigningIdentity& identity : *listing) {
        if (isDeveloperIDApplication(identity))
            return identity.hash;
    }
    return {};
}

} // namespace vantle::IdentityChoice
