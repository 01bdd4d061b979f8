// libFuzzer entry for the signature superblob and its CodeDirectories: any bytes must give blobs
// and directories whose every field was checked against their lengths, or a refusal.
#include "Platform/Error.h"
#include "Tools/codesign/CodeDirectory.h"
#include "Tools/codesign/EmbeddedSignature.h"

namespace {

using vantle::codesign::CodeDirectory;

void readDirectory(const QByteArray& blob) {
    try {
        const CodeDirectory directory = CodeDirectory::parse(blob);
        directory.cdHash();
        directory.hashTypeName();
        for (int slot = 1; slot <= 7; ++slot)
            directory.specialSlot(slot);
        // The first and last pages are where a reader of hashes overruns.
        if (directory.codeSlotCount() > 0) {
            directory.codeSlot(0);
            directory.codeSlot(directory.codeSlotCount() - 1);
        }
    } catch (const vantle::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vantle::codesign::EmbeddedSignature;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const EmbeddedSignature signature = EmbeddedSignature::parse(bytes);
        signature.isPackedInto(bytes.size());
        for (const QByteArray& directory : signature.codeDirectories())
            readDirectory(directory);
        try {
            signature.cmsSignature();
        } catch (const vantle::Error&) {
        }
        signature.stapledTicket();
    } catch (const vantle::Error&) {
    }
    // A CodeDirectory alone, as the alternate slots hand them over.
    readDirectory(bytes);
    return 0;
}
