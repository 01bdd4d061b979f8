#pragma once

#include <QList>
#include <QString>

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

QString folder();

// The identities valid for code signing, in file-name order: the key matches the certificate,
// the certificate is within its dates and allows code signing. Files that cannot be read are
// passed over.
QList<Identity> validCodeSigningIdentities();

} // namespace SigningIdentityStore

} // namespace vantle::security
