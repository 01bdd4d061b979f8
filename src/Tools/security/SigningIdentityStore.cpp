#include "Tools/security/SigningIdentityStore.h"

#include "Platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <vector>

namespace vantle::security::SigningIdentityStore {

namespace {

// Identity files are small; a larger one is not read.
constexpr qint64 kLargestFile = 1 << 20;

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BIOFree {
    void operator()(BIO* bio) const { BIO_free_all(bio); }
};
using Certificate = std::unique_ptr<X509, X509Free>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Input = std::unique_ptr<BIO, BIOFree>;

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kLargestFile || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

Input memory(const QByteArray& bytes) {
    return Input(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

struct Pair {
    Certificate certificate;
    Key key;
    QList<std::shared_ptr<X509>> others; // the file's other certificates, as stored
};

std::shared_ptr<X509> shared(X509* certificate) {
    return std::shared_ptr<X509>(certificate, X509_free);
}

Pair fromPKCS12(const QByteArray& bytes) {
    Pair pair;
    const Input input = memory(bytes);
    std::unique_ptr<PKCS12, void (*)(PKCS12*)> bundle(d2i_PKCS12_bio(input.get(), nullptr), PKCS12_free);
    if (!bundle)
        return pair;
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* others = nullptr;
    for (const char* password : {"", static_cast<const char*>(nullptr)}) {
        if (PKCS12_parse(bundle.get(), password, &key, &certificate, &others) == 1)
            break;
    }
    pair.certificate.reset(certificate);
    pair.key.reset(key);
    while (others && sk_X509_num(others) > 0)
        pair.others.append(shared(sk_X509_shift(others)));
    sk_X509_free(others);
    return pair;
}

Pair fromPEM(const QByteArray& bytes, const QByteArray& keyBytes) {
    Pair pair;
    const Input certificates = memory(bytes);
    pair.certificate.reset(PEM_read_bio_X509(certificates.get(), nullptr, nullptr, nullptr));
    while (X509* other = PEM_read_bio_X509(certificates.get(), nullptr, nullptr, nullptr))
        pair.others.append(shared(other));
    // An encrypted key would ask for a password: the empty callback answer refuses it.
    const auto noPassword = [](char*, int, int, void*) { return 0; };
    pair.key.reset(PEM_read_bio_PrivateKey(memory(bytes).get(), nullptr, noPassword, nullptr));
    if (!pair.key && !keyBytes.isEmpty())
        pair.key.reset(PEM_read_bio_PrivateKey(memory(keyBytes).get(), nullptr, noPassword, nullptr));
    return pair;
}

bool allowsCodeSigning(X509* certificate) {
    const uint32_t usage = X509_get_extended_key_usage(certificate);
    return (X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE) && (usage & XKU_CODE_SIGN);
}

bool withinDates(X509* certificate) {
    return X509_cmp_current_time(X509_get0_notBefore(certificate)) < 0 &&
           X509_cmp_current_time(X509_get0_notAfter(certificate)) > 0;
}

QString commonName(X509* certificate) {
    X509_NAME* subject = X509_get_subject_name(certificate);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0)
        return {};
    unsigned char* utf8 = nullptr;
    const int length =
        ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
    if (length < 0)
        return {};
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return name;
}

} // namespace

QString folder() {
    return platform::UserFolders::dataHome() + QStringLiteral("/Vantle/Identities");
}

namespace {

QString sha1Hex(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_digest(certificate, EVP_sha1(), digest, &length);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex().toUpper());
}

// Every identity of the store valid for code signing, with its key, in file-name order.
std::vector<Pair> validPairs() {
    std::vector<Pair> pairs;
    const QDir store(folder());
    for (const QFileInfo& file : store.entryInfoList(QDir::Files, QDir::Name)) {
        const QString suffix = file.suffix().toLower();
        const QByteArray bytes = readSmallFile(file.filePath());
        Pair pair;
        if (suffix == QLatin1String("p12") || suffix == QLatin1String("pfx")) {
            pair = fromPKCS12(bytes);
        } else if (suffix == QLatin1String("pem") || suffix == QLatin1String("crt") ||
                   suffix == QLatin1String("cer")) {
            pair = fromPEM(bytes,
                           readSmallFile(store.filePath(file.completeBaseName() + QStringLiteral(".key"))));
        } else {
            continue;
        }
        ERR_clear_error();
        if (!pair.certificate || !pair.key ||
            X509_check_private_key(pair.certificate.get(), pair.key.get()) != 1 ||
            !withinDates(pair.certificate.get()) || !allowsCodeSigning(pair.certificate.get())) {
            ERR_clear_error();
            continue;
        }
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

} // namespace

QList<Identity> validCodeSigningIdentities() {
    QList<Identity> identities;
    for (const Pair& pair : validPairs())
        identities.append({sha1Hex(pair.certificate.get()), commonName(pair.certificate.get())});
    return identities;
}

std::optional<SigningKey> signingKey(const QString& hash) {
    for (Pair& pair : validPairs()) {
        if (sha1Hex(pair.certificate.get()).compare(hash, Qt::CaseInsensitive) != 0)
            continue;
        SigningKey key;
        key.name = commonName(pair.certificate.get());
        key.certificate = shared(pair.certificate.release());
        key.key = std::shared_ptr<EVP_PKEY>(pair.key.release(), EVP_PKEY_free);
        key.otherCertificates = pair.others;
        return key;
    }
    return std::nullopt;
}

} // namespace vantle::security::SigningIdentityStore
