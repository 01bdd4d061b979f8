#include "Tools/xcrun/APIKey.h"

#include "Platform/Localization.h"
#include "Tools/xcrun/KeyPasswordRounds.h"
#include "Tools/xcrun/NotaryError.h"
#include "Tools/xcrun/UUIDForm.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace vantle::xcrun {

namespace {

constexpr qint64 kTokenLifetimeSeconds = 15 * 60;
constexpr int kCoordinateSize = 32; // bytes of r and s for P-256
// Keys from App Store Connect are not encrypted; one encrypted by hand takes some thousands of
// rounds (OpenSSL's default is 2048). Each round is a hash, so a count far past this would keep
// the tool busy for minutes or hours before it could even say the key is wrong.
constexpr uint64_t kMostPasswordRounds = 10'000'000;

QByteArray base64URL(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

NotaryError notAKey() {
    return NotaryError(localized("the key file is not an App Store Connect API key (a PKCS #8 EC P-256 "
                                 "private key in PEM form)"));
}

// ECDSA gives r and s in DER; a JSON Web Signature holds them as two fixed 32-byte numbers.
QByteArray rawSignature(const QByteArray& der) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    ECDSA_SIG* signature = d2i_ECDSA_SIG(nullptr, &bytes, der.size());
    if (!signature)
        return {};
    QByteArray raw(2 * kCoordinateSize, '\0');
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(signature, &r, &s);
    const bool fits =
        BN_bn2binpad(r, reinterpret_cast<unsigned char*>(raw.data()), kCoordinateSize) == kCoordinateSize &&
        BN_bn2binpad(s, reinterpret_cast<unsigned char*>(raw.data()) + kCoordinateSize, kCoordinateSize) ==
            kCoordinateSize;
    ECDSA_SIG_free(signature);
    return fits ? raw : QByteArray();
}

} // namespace

struct APIKey::Key {
    EVP_PKEY* key = nullptr;
    ~Key() { EVP_PKEY_free(key); }
};

APIKey::~APIKey() = default;
APIKey::APIKey(APIKey&&) noexcept = default;
APIKey& APIKey::operator=(APIKey&&) noexcept = default;

APIKey APIKey::load(const QByteArray& pem, const QString& keyID, const std::optional<QString>& issuer) {
    static const QRegularExpression kKeyID(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]{1,32}")));
    if (!kKeyID.match(keyID).hasMatch())
        throw NotaryError(localized("the key id must be the key's id from App Store Connect (capital letters "
                                    "and digits)"));
    if (issuer && !isUUID(*issuer))
        throw NotaryError(localized("the issuer must be the issuer id from App Store Connect (a UUID)"));
    // Only the PKCS #8 form Apple hands out: "-----BEGIN PRIVATE KEY-----".
    if (!pem.contains("-----BEGIN PRIVATE KEY-----"))
        throw notAKey();
    if (const uint64_t rounds = keyPasswordRounds(pem); rounds > kMostPasswordRounds)
        throw NotaryError(localized("the key file holds an encrypted key that asks for more than %1 password "
                                    "rounds, which would take too long to try; use the key as App Store "
                                    "Connect gave it")
                              .arg(kMostPasswordRounds));
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, const_cast<char*>("")) : nullptr;
    BIO_free(bio);
    auto holder = std::make_shared<Key>();
    holder->key = key;
    char group[32] = {};
    size_t groupLength = 0;
    if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_EC ||
        !EVP_PKEY_get_utf8_string_param(key, "group", group, sizeof group, &groupLength) ||
        QByteArray(group) != "prime256v1")
        throw notAKey();
    APIKey apiKey;
    apiKey.m_pem = pem;
    apiKey.m_keyID = keyID;
    apiKey.m_issuer = issuer;
    apiKey.m_key = std::move(holder);
    return apiKey;
}

QByteArray APIKey::token(const QDateTime& now) const {
    const qint64 issued = now.toSecsSinceEpoch();
    QJsonObject header{{QStringLiteral("alg"), QStringLiteral("ES256")},
                       {QStringLiteral("kid"), m_keyID},
                       {QStringLiteral("typ"), QStringLiteral("JWT")}};
    QJsonObject claims{{QStringLiteral("iat"), issued},
                       {QStringLiteral("exp"), issued + kTokenLifetimeSeconds},
                       {QStringLiteral("aud"), QStringLiteral("appstoreconnect-v1")}};
    if (m_issuer)
        claims.insert(QStringLiteral("iss"), *m_issuer);
    else
        claims.insert(QStringLiteral("sub"), QStringLiteral("user"));
    const QByteArray signingInput = base64URL(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
                                    base64URL(QJsonDocument(claims).toJson(QJsonDocument::Compact));

    EVP_MD_CTX* context = EVP_MD_CTX_new();
    QByteArray der;
    size_t length = 0;
    bool signedOK = context && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, m_key->key) == 1 &&
                    EVP_DigestSign(context, nullptr, &length,
                                   reinterpret_cast<const unsigned char*>(signingInput.constData()),
                                   size_t(signingInput.size())) == 1;
    if (signedOK) {
        der.resize(qsizetype(length));
        signedOK = EVP_DigestSign(context, reinterpret_cast<unsigned char*>(der.data()), &length,
                                  reinterpret_cast<const unsigned char*>(signingInput.constData()),
                                  size_t(signingInput.size())) == 1;
        der.resize(qsizetype(length));
    }
    EVP_MD_CTX_free(context);
    const QByteArray raw = signedOK ? rawSignature(der) : QByteArray();
    if (raw.isEmpty())
        throw NotaryError(localized("the API key could not sign a token"));
    return signingInput + '.' + base64URL(raw);
}

} // namespace vantle::xcrun
