#pragma once

#include <QHashFunctions>
#include <QString>

namespace vantle {

// One code-signing identity as the keychain tool lists it; identified by its hash.
struct SigningIdentity {
    // The 40-character certificate hash as printed.
    QString hash;
    // The certificate's name as printed between double quotes.
    QString name;

    const QString& id() const { return hash; }

    bool operator==(const SigningIdentity&) const = default;
};

inline size_t qHash(const SigningIdentity& identity, size_t seed = 0) {
    return qHashMulti(seed, identity.hash, identity.name);
}

} // namespace vantle
