#pragma once

#include "Tools/security/SigningIdentityStore.h"

#include <QByteArray>
#include <functional>

namespace vantle::codesign {

// Makes the CMS signature of a CodeDirectory: SignedData, detached, SHA-256, signed by the
// identity's key, with the signed attributes the Mac's signatures carry (content type, signing
// time, message digest, and the CDHash attributes: the property list of CDHashes and the SHA-256
// CDHash) and every certificate of the identity's file.
namespace CMSSigner {

// Turns the signature's value into a timestamp token (DER); throws to stop the signing.
using Timestamper = std::function<QByteArray(const QByteArray& signatureValue)>;

// The DER bytes of the signature over `codeDirectory`; with a timestamper, its token is added as
// the signer's unsigned attribute timeStampToken. Throws SigningError.
QByteArray sign(const QByteArray& codeDirectory, const security::SigningIdentityStore::SigningKey& identity,
                const Timestamper& timestamper);

} // namespace CMSSigner

} // namespace vantle::codesign
