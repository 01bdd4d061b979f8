#include "Tools/codesign/EmbeddedSignature.h"

#include "Platform/Binary/ByteOrder.h"
#include "Tools/codesign/SignatureError.h"
#include "Tools/codesign/SignatureFormat.h"

#include <gtest/gtest.h>

namespace vantle::codesign {
namespace {

using namespace SignatureFormat;

struct IndexEntry {
    uint32_t slot;
    uint32_t offset;
};

// A superblob whose index is given as it stands and whose body is `body`, placed right after it.
QByteArray superBlob(const QList<IndexEntry>& index, const QByteArray& body) {
    const uint32_t headerAndIndex = 12 + 8 * uint32_t(index.size());
    QByteArray bytes;
    binary::appendBE32(bytes, kSuperBlobMagic);
    binary::appendBE32(bytes, headerAndIndex + uint32_t(body.size()));
    binary::appendBE32(bytes, uint32_t(index.size()));
    for (const IndexEntry& entry : index) {
        binary::appendBE32(bytes, entry.slot);
        binary::appendBE32(bytes, headerAndIndex + entry.offset);
    }
    return bytes + body;
}

// A blob of `size` bytes: its magic, its length, then zeros.
QByteArray blob(uint32_t magic, uint32_t size) {
    QByteArray bytes;
    binary::appendBE32(bytes, magic);
    binary::appendBE32(bytes, size);
    return bytes + QByteArray(qsizetype(size) - 8, '\0');
}

TEST(EmbeddedSignature, BlobsEndToEndAreReadBySlot) {
    const QByteArray directory = blob(kCodeDirectoryMagic, 40);
    const QByteArray wrapper = blob(kBlobWrapperMagic, 16);
    const QByteArray bytes = superBlob({{kCodeDirectorySlot, 0}, {kSignatureSlot, 40}}, directory + wrapper);

    const EmbeddedSignature signature = EmbeddedSignature::parse(bytes);
    EXPECT_EQ(signature.blob(kCodeDirectorySlot), directory);
    EXPECT_EQ(signature.cmsSignature(), QByteArray(8, '\0'));
    EXPECT_TRUE(signature.isPackedInto(bytes.size()));
}

// Real signers name each blob and each slot once; an index that repeats either is damage, and
// one that names a blob many times would have it copied as often.
TEST(EmbeddedSignature, AnIndexThatRepeatsABlobOrASlotIsRefused) {
    const QByteArray two = blob(kCodeDirectoryMagic, 40) + blob(kRequirementsMagic, 16);
    const struct {
        const char* what;
        QList<IndexEntry> index;
    } cases[] = {
        {"two slots naming one blob", {{kCodeDirectorySlot, 0}, {kAlternateCodeDirectoriesFirst, 0}}},
        {"one slot naming two blobs", {{kCodeDirectorySlot, 0}, {kCodeDirectorySlot, 40}}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(EmbeddedSignature::parse(superBlob(c.index, two)), SignatureError) << c.what;
}

// The reproducer of a signature that asked for memory by the square of its size: thousands of
// entries naming one large blob. Refused before a single copy is made.
TEST(EmbeddedSignature, ThousandsOfEntriesNamingOneBlobAreRefused) {
    QList<IndexEntry> index;
    for (uint32_t i = 0; i < 8000; ++i)
        index.append({kAlternateCodeDirectoriesFirst + i, 0});
    EXPECT_THROW(EmbeddedSignature::parse(superBlob(index, blob(kCodeDirectoryMagic, 1 << 20))),
                 SignatureError);
}

} // namespace
} // namespace vantle::codesign
