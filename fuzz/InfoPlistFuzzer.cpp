// libFuzzer entry for the Info.plist reader (XML or binary, through PropertyListReader): any bytes must
// give the known strings or nothing.
#include "AppBundle/InfoPlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantle::InfoPlist::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
