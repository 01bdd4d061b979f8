// libFuzzer entry comparing our property-list reader with libplist on every list libplist reads
// (among those small and shallow enough for it, as LibplistScreen decides): ours must read the
// same values, or refuse what is not well-formed XML, XML it finds no property list, or a list
// past its cap.
#include "LibplistScreen.h"
#include "Platform/PropertyListReader.h"
#include "Support/LibplistAgreement.h"

#include <cstdio>
#include <cstdlib>

using vantle::platform::PropertyList;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kLargestInput = 64 * 1024;
    if (size == 0 || size > kLargestInput)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PropertyList ours = vantle::platform::PropertyListReader::read(bytes);
    const PropertyList::Refusal refusal = ours.refusal();
    if (!vantle::fuzz::LibplistScreen::allow(bytes) || refusal == PropertyList::Refusal::NotWellFormed ||
        refusal == PropertyList::Refusal::TooCostly ||
        (refusal == PropertyList::Refusal::NotAPropertyList && !bytes.startsWith("bplist00")))
        return 0;
    const QString disagreement = vantle::test::libplistDisagreement(bytes, ours);
    if (!disagreement.isEmpty()) {
        std::fprintf(stderr, "the readers disagree: %s\n", qPrintable(disagreement));
        std::abort();
    }
    return 0;
}
