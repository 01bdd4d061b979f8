// libFuzzer entry for our reader of XML property lists: any bytes are read or refused within
// the cap, and what is read can be walked to its end.
#include "PropertyListWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.startsWith("bplist00"))
        vantle::fuzz::readAndWalk(bytes);
    return 0;
}
