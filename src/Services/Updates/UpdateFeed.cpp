/*
 * Turns the raw bytes of an update feed into an UpdateFeed, or throws an UpdateError for the first
 * check that fails. verifiedFeed limits the size, checks the signature over the exact bytes
 * received, and only then parses the JSON and validates its fields. The same version parser serves
 * that validation and isNewer, so a version the feed check accepts can also be compared.
 */
#include "Services/Updates/UpdateFeed.h"

#include "Platform/Localization.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <memory>
#include <openssl/evp.h>

namespace vantle {

namespace {

constexpr int kEd25519KeySize = 32;
constexpr int kEd25519SignatureSize = 64;

bool signatureHolds(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey) {
    // The lengths must be checked first: the key constructor below is told to read 32 bytes
    // whatever the array holds.
    if (publicKey.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                    kEd25519KeySize),
        EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 brings its own hash and takes the whole message in one call, so the digest argument
    // stays null. OpenSSL may report errors with negative values, hence the comparisons with 1.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

// Gives the numbers of a dotted version, or an empty list when the form is wrong. At most nine
// digits a part keeps each number well inside a qint64.
QList<qint64> versionParts(const QString& version) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,5}$"));
    if (!form.match(version).hasMatch())
        return {};
    QList<qint64> parts;
    for (const QString& part : version.split(QLatin1Char('.')))
        parts << part.toLongLong();
    // "1.2.0" and "1.2" both become {1, 2}. The first part stays even when zero, so "0.0" gives
    // {0} and not the empty list that means invalid.
    while (parts.size() > 1 && parts.back() == 0)
        parts.removeLast();
    return parts;
}

} // namespace

bool UpdateFeed::isAllowedAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

bool UpdateFeed::isNewer(const QString& candidate, const QString& current) {
    const QList<qint64> a = versionParts(candidate);
    const QList<qint64> b = versionParts(current);
    if (a.isEmpty() || b.isEmpty())
        return false;
    // True when current sorts before candidate: {1, 9} comes before {1, 10}, and {1, 2} before the
    // longer {1, 2, 1}. Equal versions give false.
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}

UpdateFeed UpdateFeed::verifiedFeed(const QByteArray& feed, const QByteArray& signature,
                                    const QByteArray& publicKey) {
    if (feed.size() > kMaxFeedSize)
        throw UpdateError(localized("The update information is larger than %1 bytes.").arg(kMaxFeedSize));
    // Nothing of the feed is read before its signature holds.
    if (!signatureHolds(feed, signature, publicKey))
        throw UpdateError(localized("The update information is not signed by Vantle's key."));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(feed, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw UpdateError(localized("The update information is not a JSON object."));
    const QJsonObject object = document.object();

    UpdateFeed result;
    result.version = object.value(QLatin1String("version")).toString();
    if (versionParts(result.version).isEmpty())
        throw UpdateError(localized("The update information has no valid version."));
    result.url = QUrl(object.value(QLatin1String("url")).toString(), QUrl::StrictMode);
    if (!isAllowedAddress(result.url))
        throw UpdateError(localized("The update's download address is not an HTTPS address."));
    const QString hash = object.value(QLatin1String("sha256")).toString();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!hex.match(hash).hasMatch())
        throw UpdateError(localized("The update information has no valid SHA-256 checksum."));
    result.sha256 = QByteArray::fromHex(hash.toLatin1());
    const double size = object.value(QLatin1String("size")).toDouble(-1);
    // A size that is missing or not a number arrives as -1 and fails here. Whole numbers up to the
    // limit of 2^30 are exact in a double, so the cast below loses nothing.
    if (!std::isfinite(size) || size <= 0 || size != std::floor(size) || size > double(kMaxPackageSize))
        throw UpdateError(localized("The update information has no valid package size."));
    result.size = static_cast<qint64>(size);
    result.notes = object.value(QLatin1String("notes")).toString();
    return result;
}

} // namespace vantle
