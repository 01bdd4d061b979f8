#include "Tools/xcrun/KeyPasswordRounds.h"

#include "Tools/xcrun/APIKey.h"
#include "Tools/xcrun/NotaryError.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

namespace vantle::xcrun {
namespace {

// An "ENCRYPTED PRIVATE KEY" block whose algorithm asks for the given work; its encrypted bytes
// are filler, since the count must be refused before any decryption starts. Making it runs no
// password step, so a count of two thousand million costs nothing here.
QByteArray encryptedBlock(X509_ALGOR* algorithm) {
    X509_SIG* signature = X509_SIG_new();
    X509_ALGOR* own = nullptr;
    ASN1_OCTET_STRING* data = nullptr;
    X509_SIG_getm(signature, &own, &data);
    X509_ALGOR_copy(own, algorithm);
    ASN1_OCTET_STRING_set(data, reinterpret_cast<const unsigned char*>("0123456789abcdef"), 16);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PKCS8(bio, signature);
    char* bytes = nullptr;
    const long length = BIO_get_mem_data(bio, &bytes);
    QByteArray pem(bytes, length);
    BIO_free(bio);
    X509_SIG_free(signature);
    X509_ALGOR_free(algorithm);
    return pem;
}

QByteArray pbkdf2(int rounds) {
    return encryptedBlock(
        PKCS5_pbe2_set_iv(EVP_aes_256_cbc(), rounds, nullptr, 0, nullptr, NID_hmacWithSHA256));
}

QByteArray scrypt(uint64_t n, uint64_t r, uint64_t p) {
    return encryptedBlock(PKCS5_pbe2_set_scrypt(EVP_aes_256_cbc(), nullptr, 0, nullptr, n, r, p));
}

TEST(KeyPasswordRounds, TheWorkEachEncryptedKeyAsksForIsReadWithoutDoingIt) {
    const struct {
        const char* what;
        QByteArray pem;
        uint64_t rounds;
    } cases[] = {
        {"no encrypted key", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", 0},
        {"PBKDF2, OpenSSL's default", pbkdf2(2048), 2048},
        {"PBKDF2, two thousand million", pbkdf2(2147483647), 2147483647},
        {"scrypt", scrypt(1024, 8, 4096), uint64_t(1024) * 8 * 4096},
        {"a damaged block",
         "-----BEGIN ENCRYPTED PRIVATE KEY-----\nAAAA\n-----END ENCRYPTED PRIVATE KEY-----\n", UINT64_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyPasswordRounds(c.pem), c.rounds) << c.what;
}

// A key file (or a stored profile) with such a block before the plain key used to keep the tool
// in the password step for hours.
TEST(KeyPasswordRounds, AKeyAskingForTooManyRoundsIsRefusedWithItsReason) {
    const QByteArray pem =
        pbkdf2(2147483647) + "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
    try {
        APIKey::load(pem, QStringLiteral("ABC123DEFG"), std::nullopt);
        FAIL() << "the key was read";
    } catch (const NotaryError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("password rounds")))
            << error.message().toStdString();
    }
}

} // namespace
} // namespace vantle::xcrun
