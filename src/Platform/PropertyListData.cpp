#include "Platform/PropertyListData.h"

namespace vantle::platform::PropertyListData {

namespace {

// libplist hands its output back in a buffer of its own that only its matching free may release.
template <typename Write, typename Free> QByteArray written(plist_t root, Write write, Free release) {
    char* data = nullptr;
    uint32_t length = 0;
    write(root, &data, &length);
    const QByteArray bytes = data ? QByteArray(data, qsizetype(length)) : QByteArray();
    release(data);
    return bytes;
}

} // namespace

QByteArray xml(plist_t root) {
    return written(root, plist_to_xml, plist_to_xml_free);
}

QByteArray binary(plist_t root) {
    return written(root, plist_to_bin, plist_to_bin_free);
}

} // namespace vantle::platform::PropertyListData
