#include "Platform/PropertyListData.h"

namespace vantle::platform::PropertyListData {

QByteArray xml(plist_t root) {
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &text, &length);
    const QByteArray bytes = text ? QByteArray(text, qsizetype(length)) : QByteArray();
    plist_to_xml_free(text);
    return bytes;
}

QByteArray binary(plist_t root) {
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &data, &length);
    const QByteArray bytes = data ? QByteArray(data, qsizetype(length)) : QByteArray();
    plist_to_bin_free(data);
    return bytes;
}

} // namespace vantle::platform::PropertyListData
