#pragma once

#include "Tools/codesign/SigningError.h"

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

// The one line a refused reply is told with: "the timestamp service's answer was refused: <why>".
SigningError refused(const char* why);

} // namespace TimestampReply

} // namespace vantle::codesign
