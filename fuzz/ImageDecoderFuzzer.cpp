// libFuzzer entry for the picture decoders: any bytes must decode within the picture limits or
// be refused with a message, and their properties must be read or refused.
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageLimits.h"
#include "Platform/Images/ImageProperties.h"

#include <QCoreApplication>
#include <cstdlib>

using namespace vantle::platform::images;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt finds its image plugins through the application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodedImage decoded = ImageDecoder::decode(bytes);
    if (decoded.succeeded() != !decoded.image.isNull() ||
        (decoded.succeeded() && !ImageLimits::allows(decoded.image.width(), decoded.image.height())))
        std::abort();
    ImageProperties::read(bytes);
    return 0;
}
