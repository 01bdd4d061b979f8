#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace vantle::xcrun {

// An App Store Connect API key: the private key of a ".p8" file (PKCS #8, EC P-256) with its key
// id and, for a team key, its issuer id. It signs the short-lived ES256 tokens the notary service
// accepts; the key's bytes never leave this object except into its own 0600 copy in the store.
class APIKey {
public:
    // Throws NotaryError when the text is not a PKCS #8 PEM EC P-256 private key, or when the
    // key id or issuer is not of the plain form the service uses.
    static APIKey load(const QByteArray& pem, const QString& keyID, const std::optional<QString>& issuer);
    ~APIKey();
    APIKey(APIKey&&) noexcept;
    APIKey& operator=(APIKey&&) noexcept;

    const QByteArray& pem() const { return m_pem; }
    const QString& keyID() const { return m_keyID; }
    const std::optional<QString>& issuer() const { return m_issuer; }

    // A bearer token valid from `now` for 15 minutes (the service takes at most 20): header
    // alg ES256 and kid; claims iss (or sub "user" for an individual key), iat, exp and the
    // audience "appstoreconnect-v1".
    QByteArray token(const QDateTime& now) const;

private:
    APIKey() = default;
    struct Key;
    QByteArray m_pem;
    QString m_keyID;
    std::optional<QString> m_issuer;
    std::shared_ptr<Key> m_key;
};

} // namespace vantle::xcrun
