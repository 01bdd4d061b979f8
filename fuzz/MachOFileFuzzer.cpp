// libFuzzer entry for the Mach-O and universal file reader: any file must give slices that lie
// inside it, each with a signature inside its slice, or a refusal.
#include "Platform/Error.h"
#include "Tools/codesign/EmbeddedSignature.h"
#include "Tools/codesign/MachOFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vantle::codesign::MachOFile;
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    MachOFile::looksLikeMachO(file);
    try {
        const MachOFile parsed = MachOFile::parse(file);
        const MachOFile::Slice& preferred = parsed.preferredSlice();
        if (preferred.offset < 0 || preferred.size < 0 || preferred.offset + preferred.size > file.size())
            std::abort();
        for (const MachOFile::Slice& slice : parsed.slices()) {
            if (!slice.signatureOffset)
                continue;
            if (*slice.signatureOffset < 0 || *slice.signatureOffset + slice.signatureSize > slice.size)
                std::abort();
            // What codesign reads next: the slice's superblob.
            try {
                vantle::codesign::EmbeddedSignature::parse(
                    file.mid(slice.offset + *slice.signatureOffset, slice.signatureSize));
            } catch (const vantle::Error&) {
            }
        }
    } catch (const vantle::Error&) {
    }
    return 0;
}
