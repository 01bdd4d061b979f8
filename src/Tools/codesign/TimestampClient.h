#pragma once

#include <QByteArray>
#include <QUrl>

namespace vantle::codesign {

// An RFC 3161 time-stamping client: asks an authority to stamp the value of a signature and
// returns the token only when the authority granted it, the token's own signature holds, its
// signer may stamp time, and it stamps exactly what was asked with the nonce that was sent.
namespace TimestampClient {

// The variable that may replace the authority's address (under the shared address rule).
inline constexpr const char* kAddressVariable = "VANTLE_TIMESTAMP_URL";
// Apple's public time-stamping authority, the one the Mac's codesign asks.
QUrl defaultAddress();

// The token (the DER bytes of its CMS SignedData) stamping SHA-256(`signatureValue`). Throws
// SigningError with one line when the authority cannot be reached or its answer is refused.
QByteArray stamp(const QByteArray& signatureValue, const QUrl& authority);

} // namespace TimestampClient

} // namespace vantle::codesign
