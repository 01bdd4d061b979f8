/*
 * Rebuilds a signature superblob with a ticket in it, as a new byte array; the input is left as it
 * was. The result is a 12-byte header, an index of 8-byte entries (slot, offset) and then the
 * blobs in index order.
 */
#include "Tools/xcrun/SuperBlobWithTicket.h"

#include "Platform/Binary/ByteOrder.h"
#include "Tools/codesign/EmbeddedSignature.h"
#include "Tools/codesign/SignatureFormat.h"

#include <cstring>

namespace vantle::xcrun {

namespace {

using namespace codesign::SignatureFormat;

QByteArray bigEndian32(uint32_t value) {
    QByteArray bytes(4, '\0');
    binary::storeBE32(bytes.data(), value);
    return bytes;
}

} // namespace

QByteArray superBlobWithTicket(const QByteArray& superBlob, const QByteArray& ticket) {
    const codesign::EmbeddedSignature parsed = codesign::EmbeddedSignature::parse(superBlob);
    constexpr uint32_t kHeader = 12;
    constexpr uint32_t kIndexEntry = 8;
    constexpr uint32_t kBlobHeader = 8;
    // The wrapper's length field covers its own 8-byte header: a 100-byte ticket is recorded as
    // 108.
    const QByteArray wrapped =
        bigEndian32(kBlobWrapperMagic) + bigEndian32(kBlobHeader + uint32_t(ticket.size())) + ticket;
    // Two passes over the blobs in their order: the first sizes the new superblob, the second
    // fills in its index and the blobs behind it.
    uint32_t count = 1;
    qint64 bodySize = wrapped.size();
    parsed.forEachBlob([&](uint32_t slot, QByteArrayView blob) {
        if (slot != kTicketSlot) {
            ++count;
            bodySize += blob.size();
        }
    });
    // With two kept blobs and the ticket, count is 3 and the first blob starts at 12 + 8 * 3 = 36.
    const uint32_t bodyStart = kHeader + kIndexEntry * count;
    // The bytes start uninitialized, so header, index and blobs must together fill the whole
    // array; both passes therefore skip the same slot.
    QByteArray out(qsizetype(bodyStart) + bodySize, Qt::Uninitialized);
    char* const start = out.data();
    binary::storeBE32(start, kSuperBlobMagic);
    binary::storeBE32(start + 4, uint32_t(out.size()));
    binary::storeBE32(start + 8, count);
    char* entry = start + kHeader;
    char* blobAt = start + bodyStart;
    auto add = [&](uint32_t slot, QByteArrayView blob) {
        binary::storeBE32(entry, slot);
        // Offsets count from the start of the superblob, not from the end of the index.
        binary::storeBE32(entry + 4, uint32_t(blobAt - start));
        entry += kIndexEntry;
        std::memcpy(blobAt, blob.data(), size_t(blob.size()));
        blobAt += blob.size();
    };
    parsed.forEachBlob([&](uint32_t slot, QByteArrayView blob) {
        if (slot != kTicketSlot)
            add(slot, blob);
    });
    add(kTicketSlot, wrapped);
    return out;
}

} // namespace vantle::xcrun
