#pragma once

#include <QByteArray>
#include <openssl/asn1.h>

namespace vantle::codesign {

// What a time-stamping authority answered (RFC 3161 TimeStampResp), read and checked: the token
// counts only when the authority granted it, the token's own signature holds, its signer may
// stamp time, and it stamps exactly what was asked with the nonce that was sent.
namespace TimestampReply {

// The token (the DER bytes of its CMS SignedData) in `reply` stamping the SHA-256 `digest` with
// `nonce`. Throws SigningError with one line when the reply is refused.
QByteArray token(const QByteArray& reply, const QByteArray& digest, const ASN1_INTEGER* nonce);

} // namespace TimestampReply

} // namespace vantle::codesign
