// libFuzzer entry for our reader of binary property lists: every input is read as one (its
// first bytes made "bplist00"), read or refused within the cap, and walked to its end.
#include "PropertyListWalk.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bytes.replace(0, std::min<qsizetype>(8, bytes.size()), "bplist00");
    vantle::fuzz::readAndWalk(bytes);
    return 0;
}
