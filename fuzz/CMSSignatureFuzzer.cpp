// libFuzzer entry for the CMS signature reader: any DER bytes must give a verdict, the signer's
// authorities and a timestamp, or a refusal.
#include "Platform/Error.h"
#include "Tools/codesign/CMSSignature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray der(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const vantle::codesign::CMSSignature signature(der);
        // A detached signature is over the CodeDirectory; any content serves to walk the check.
        signature.verifies(QByteArrayLiteral("code directory"));
        signature.authorities();
        signature.timestamp();
    } catch (const vantle::Error&) {
    }
    return 0;
}
