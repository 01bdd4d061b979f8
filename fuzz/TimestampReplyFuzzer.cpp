// libFuzzer entry for the RFC 3161 reply reader: any answer from a time-stamping authority must
// give a checked token or a refusal.
#include "Platform/Error.h"
#include "Tools/codesign/TimestampReply.h"

#include <QCryptographicHash>
#include <openssl/asn1.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QByteArray digest =
        QCryptographicHash::hash(QByteArrayLiteral("signature value"), QCryptographicHash::Sha256);
    static ASN1_INTEGER* const nonce = [] {
        ASN1_INTEGER* value = ASN1_INTEGER_new();
        ASN1_INTEGER_set(value, 0x1234'5678);
        return value;
    }();
    try {
        vantle::codesign::TimestampReply::token(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), digest, nonce);
    } catch (const vantle::Error&) {
    }
    return 0;
}
