#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <openssl/types.h>
#include <optional>

namespace vantle::security {

// The code-signing identities of this system: certificate-and-key pairs in a folder of ours
// ($XDG_DATA_HOME/Vantle/Identities), standing in for the Mac's keychains. A file is a PKCS #12
// bundle (".p12", ".pfx", without a password) or a PEM file holding a certificate and its key
// (or ".pem"/".crt"/".cer" with the key in a ".key" file of the same base name).
namespace SigningIdentityStore {

struct Identity {
    QString hash; // SHA-1 of the certificate's DER bytes, upper-case hexadecimal
    QString name; // the certificate's common name
};

// An identity with what signing needs: its certificate, its private key (kept in memory only)
// and the other certificates of its file (the issuers), as the file holds them.
struct SigningKey {
    QString name;
    std::shared_ptr<X509> certificate;
    std::shared_ptr<EVP_PKEY> key;
    QList<std::shared_ptr<X509>> otherCertificates;
};

QString folder();

// The identities valid for code signing, in file-name order: the key matches the certificate,
// the certificate is within its dates and allows code signing. Files that cannot be read are
// passed over.
QList<Identity> validCodeSigningIdentities();

// The valid identity whose certificate's SHA-1 is `hash` (hexadecimal, any case); none when
// there is no such identity.
std::optional<SigningKey> signingKey(const QString& hash);

} // namespace SigningIdentityStore

} // namespace vantle::security
