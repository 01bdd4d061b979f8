// libFuzzer entry for the icon-file reader: any file must give its entries and largest picture
// (PNG, JPEG 2000, run-length and ARGB entries alike) or nothing.
#include "Platform/Images/ICNSReader.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt finds its image plugins through the application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vantle::platform::images::ICNSReader::largestImage;
    using vantle::platform::images::ICNSReader::read;
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    read(file);
    largestImage(file);
    return 0;
}
