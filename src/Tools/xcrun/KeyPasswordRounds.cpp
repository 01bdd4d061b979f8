/*
 * Finds the cost of the password step in encrypted PKCS #8 blocks without doing any of that work.
 * keyPasswordRounds() walks the PEM blocks, roundsOf() unpacks a block's algorithm identifier down
 * to its iteration count or scrypt factors, and the largest result wins. A structure that cannot
 * be parsed counts as kUnreadable, the greatest 64-bit value, so no real count outranks it.
 */
#include "Tools/xcrun/KeyPasswordRounds.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <string_view>

namespace vantle::xcrun {

namespace {

constexpr uint64_t kUnreadable = std::numeric_limits<uint64_t>::max();

// A missing, negative or over-long integer reads as kUnreadable; ASN1_INTEGER_get_uint64 fails on
// the last two.
uint64_t countOf(const ASN1_INTEGER* integer) {
    uint64_t value = 0;
    return integer && ASN1_INTEGER_get_uint64(&value, integer) == 1 ? value : kUnreadable;
}

// Saturates instead of wrapping: 2^63 times 2 is caught because 2 exceeds kUnreadable / 2^63,
// which is 1. Testing `a` for zero first keeps the division valid.
uint64_t product(uint64_t a, uint64_t b) {
    return a != 0 && b > kUnreadable / a ? kUnreadable : a * b;
}

// Null when the parameters are absent or do not parse as `item`. `release` must be the free
// function of the type that `item` describes.
template <typename Parameters>
std::unique_ptr<Parameters, void (*)(Parameters*)> unpacked(const ASN1_TYPE* type, const ASN1_ITEM* item,
                                                            void (*release)(Parameters*)) {
    return {type ? static_cast<Parameters*>(ASN1_TYPE_unpack_sequence(item, type)) : nullptr, release};
}

// The rounds an encrypted PKCS #8 key (its algorithm identifier) asks for.
uint64_t roundsOf(const X509_ALGOR* algorithm) {
    const ASN1_TYPE* parameters = algorithm->parameter;
    // Other schemes are read as a PBEPARAM, a salt with an iteration count; PBES2 nests its key
    // derivation one level deeper.
    if (OBJ_obj2nid(algorithm->algorithm) != NID_pbes2) {
        const auto pbe = unpacked<PBEPARAM>(parameters, ASN1_ITEM_rptr(PBEPARAM), PBEPARAM_free);
        return pbe ? countOf(pbe->iter) : kUnreadable;
    }
    const auto pbes2 = unpacked<PBE2PARAM>(parameters, ASN1_ITEM_rptr(PBE2PARAM), PBE2PARAM_free);
    if (!pbes2 || !pbes2->keyfunc)
        return kUnreadable;
    const ASN1_TYPE* keyParameters = pbes2->keyfunc->parameter;
    switch (OBJ_obj2nid(pbes2->keyfunc->algorithm)) {
    case NID_id_pbkdf2: {
        const auto pbkdf2 =
            unpacked<PBKDF2PARAM>(keyParameters, ASN1_ITEM_rptr(PBKDF2PARAM), PBKDF2PARAM_free);
        return pbkdf2 ? countOf(pbkdf2->iter) : kUnreadable;
    }
    case NID_id_scrypt: {
        // With N = 16384, r = 8 and p = 1 the work is 131072.
        const auto scrypt =
            unpacked<SCRYPT_PARAMS>(keyParameters, ASN1_ITEM_rptr(SCRYPT_PARAMS), SCRYPT_PARAMS_free);
        return scrypt ? product(product(countOf(scrypt->costParameter), countOf(scrypt->blockSize)),
                                countOf(scrypt->parallelizationParameter))
                      : kUnreadable;
    }
    default:
        return kUnreadable;
    }
}

} // namespace

uint64_t keyPasswordRounds(const QByteArray& pem) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                        BIO_free);
    uint64_t most = 0;
    for (;;) {
        char* name = nullptr;
        char* header = nullptr;
        unsigned char* data = nullptr;
        long length = 0;
        if (!bio || PEM_read_bio(bio.get(), &name, &header, &data, &length) != 1)
            break;
        if (std::string_view(name) == PEM_STRING_PKCS8) {
            // d2i_X509_SIG advances the pointer it is given, so it gets a copy and `data` still
            // points at the buffer to free.
            const unsigned char* cursor = data;
            X509_SIG* signature = d2i_X509_SIG(nullptr, &cursor, length);
            const X509_ALGOR* algorithm = nullptr;
            if (signature)
                X509_SIG_get0(signature, &algorithm, nullptr);
            // `algorithm` is borrowed from `signature`, so it must be read before the free below.
            most = std::max(most, algorithm ? roundsOf(algorithm) : kUnreadable);
            X509_SIG_free(signature);
        }
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
    }
    return most;
}

} // namespace vantle::xcrun
