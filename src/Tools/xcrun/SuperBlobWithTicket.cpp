#include "Tools/xcrun/SuperBlobWithTicket.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/Binary/ByteReader.h"
#include "Tools/codesign/EmbeddedSignature.h"
#include "Tools/codesign/SignatureFormat.h"

#include <QList>
#include <utility>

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
    const binary::ByteReader reader(superBlob);
    const uint32_t count = reader.readU32(8);
    QList<std::pair<uint32_t, QByteArray>> blobs;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = reader.readU32(12 + 8 * qint64(i));
        if (slot != kTicketSlot)
            blobs.append({slot, *parsed.blob(slot)});
    }
    constexpr uint32_t kBlobHeader = 8;
    blobs.append({kTicketSlot, bigEndian32(kBlobWrapperMagic) +
                                   bigEndian32(kBlobHeader + uint32_t(ticket.size())) + ticket});
    constexpr uint32_t kHeader = 12;
    uint32_t offset = kHeader + 8 * uint32_t(blobs.size());
    QByteArray index;
    QByteArray body;
    for (const auto& [slot, blob] : blobs) {
        index += bigEndian32(slot) + bigEndian32(offset + uint32_t(body.size()));
        body += blob;
    }
    const uint32_t length = offset + uint32_t(body.size());
    return bigEndian32(kSuperBlobMagic) + bigEndian32(length) + bigEndian32(uint32_t(blobs.size())) + index +
           body;
}

} // namespace vantle::xcrun
