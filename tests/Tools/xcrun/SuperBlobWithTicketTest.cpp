#include "Tools/xcrun/SuperBlobWithTicket.h"

#include "Platform/Binary/ByteOrder.h"
#include "Tools/codesign/EmbeddedSignature.h"
#include "Tools/codesign/SignatureFormat.h"

#include <gtest/gtest.h>
#include <vector>

namespace vantle::xcrun {
namespace {

using namespace codesign::SignatureFormat;

struct Blob {
    uint32_t slot;
    QByteArray bytes;
};

// A superblob of `blobs`, end to end after the index in the order given.
QByteArray superBlob(const std::vector<Blob>& blobs) {
    const uint32_t headerAndIndex = 12 + 8 * uint32_t(blobs.size());
    QByteArray index, body;
    for (const Blob& blob : blobs) {
        binary::appendBE32(index, blob.slot);
        binary::appendBE32(index, headerAndIndex + uint32_t(body.size()));
        body += blob.bytes;
    }
    QByteArray bytes;
    binary::appendBE32(bytes, kSuperBlobMagic);
    binary::appendBE32(bytes, headerAndIndex + uint32_t(body.size()));
    binary::appendBE32(bytes, uint32_t(blobs.size()));
    return bytes + index + body;
}

QByteArray blob(uint32_t magic, const QByteArray& data) {
    QByteArray bytes;
    binary::appendBE32(bytes, magic);
    binary::appendBE32(bytes, 8 + uint32_t(data.size()));
    return bytes + data;
}

// A signature of a quarter of a million small blobs, an old ticket among them (a look-up per
// blob once made this take many seconds): every other blob keeps its slot, bytes and place in
// the index, and the new ticket replaces the old one at the end.
TEST(SuperBlobWithTicket, ASignatureOfManyBlobsKeepsEachInItsPlace) {
    constexpr uint32_t kBlobs = 256 * 1024;
    std::vector<Blob> blobs;
    blobs.reserve(kBlobs);
    for (uint32_t i = 0; i < kBlobs; ++i) {
        QByteArray data(4, '\0');
        binary::storeBE32(data.data(), i);
        // Slots out of order, as nothing in the format asks for order.
        blobs.push_back({i == kBlobs / 2 ? kTicketSlot : 0x20000 + (i * 7919) % kBlobs,
                         blob(i == kBlobs / 2 ? kBlobWrapperMagic : kRequirementsMagic,
                              i == kBlobs / 2 ? QByteArray("old ticket") : data)});
    }
    const QByteArray ticket("s8ch new ticket");

    const QByteArray stapled = superBlobWithTicket(superBlob(blobs), ticket);

    std::vector<Blob> expected;
    expected.reserve(kBlobs);
    for (const Blob& b : blobs)
        if (b.slot != kTicketSlot)
            expected.push_back(b);
    expected.push_back({kTicketSlot, blob(kBlobWrapperMagic, ticket)});
    EXPECT_EQ(stapled, superBlob(expected));
    const codesign::EmbeddedSignature parsed = codesign::EmbeddedSignature::parse(stapled);
    EXPECT_EQ(parsed.stapledTicket(), ticket);
    EXPECT_TRUE(parsed.isPackedInto(stapled.size()));
    EXPECT_EQ(parsed.blob(expected[1234].slot), expected[1234].bytes);
}

} // namespace
} // namespace vantle::xcrun
