#pragma once

#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"

#include <QByteArrayView>
#include <string>
#include <vector>

namespace vantle::platform::hfsplus::format {

// HFSPlusAttrKey: the item an extended attribute belongs to and its name; `startBlock` tells
// apart the extents records that continue a large value.
struct AttributeKey {
    uint32_t fileID = 0;
    uint32_t startBlock = 0;
    std::u16string name;

    // `key` is the whole key, its length field included.
    static AttributeKey parse(QByteArrayView key) {
        const binary::ByteReader reader = checkedReader(key, 14, localized("an attribute key is too short"));
        return {reader.readU32(4), reader.readU32(8),
                parseName(reader, 12, kMaxAttributeNameUnits, localized("an attribute name is too long"))};
    }
    std::vector<uint8_t> store() const {
        std::vector<uint8_t> key = newKey(14 + 2 * name.size());
        binary::storeBE32(key.data() + 4, fileID);
        binary::storeBE32(key.data() + 8, startBlock);
        storeName(key.data() + 12, name);
        return key;
    }
    bool operator==(const AttributeKey&) const = default;
};

} // namespace vantle::platform::hfsplus::format
