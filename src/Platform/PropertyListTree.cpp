/*
 * Parses bytes into an owned libplist tree, which is null when the input is empty, too long or
 * refused by the limits.
 */
#include "Platform/PropertyListTree.h"

#include "Platform/PropertyListLimits.h"

#include <QByteArrayView>
#include <cstdint>

namespace vantle::platform {

PropertyListTree parsePropertyList(const char* bytes, std::size_t length) {
    plist_t root = nullptr;
    // Checked before the length is narrowed to 32 bits, which would turn 4 GiB and one byte into
    // 1.
    if (length > 0 && length <= 0xFFFFFFFFu &&
        PropertyListLimits::allow(QByteArrayView(bytes, qsizetype(length))))
        plist_from_memory(bytes, std::uint32_t(length), &root);
    return PropertyListTree(root);
}

} // namespace vantle::platform
