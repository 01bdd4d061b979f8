// libFuzzer entry for the ticket: any answer of the ticket service must give a ticket or a
// refusal, and a ticket stapled into a signature must read back whole; any signature bytes must
// take a ticket or be refused.
#include "Platform/Binary/ByteOrder.h"
#include "Platform/Error.h"
#include "Tools/codesign/EmbeddedSignature.h"
#include "Tools/codesign/SignatureFormat.h"
#include "Tools/xcrun/SuperBlobWithTicket.h"
#include "Tools/xcrun/TicketLookupReply.h"

#include <cstdlib>

namespace {

QByteArray bigEndian32(uint32_t value) {
    QByteArray bytes(4, '\0');
    vantle::binary::storeBE32(bytes.data(), value);
    return bytes;
}

// A superblob with one empty requirement set, the smallest a disk image's signature holds.
QByteArray smallSuperBlob() {
    using namespace vantle::codesign::SignatureFormat;
    const QByteArray requirements = bigEndian32(kRequirementsMagic) + bigEndian32(12) + bigEndian32(0);
    return bigEndian32(kSuperBlobMagic) + bigEndian32(20 + uint32_t(requirements.size())) + bigEndian32(1) +
           bigEndian32(kRequirementsSlot) + bigEndian32(20) + requirements;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vantle::codesign::EmbeddedSignature;
    using vantle::xcrun::superBlobWithTicket;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QString record = QStringLiteral("2/2/0123456789abcdef0123456789abcdef01234567");
    try {
        const QByteArray ticket = vantle::xcrun::ticketFromLookupReply(bytes, record);
        if (EmbeddedSignature::parse(superBlobWithTicket(smallSuperBlob(), ticket)).stapledTicket() != ticket)
            std::abort();
    } catch (const vantle::Error&) {
    }
    try {
        const QByteArray ticket = QByteArrayLiteral("ticket");
        if (EmbeddedSignature::parse(superBlobWithTicket(bytes, ticket)).stapledTicket() != ticket)
            std::abort();
    } catch (const vantle::Error&) {
    }
    return 0;
}
