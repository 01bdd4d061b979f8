#pragma once

#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"

#include <QByteArrayView>
#include <string>
#include <vector>

namespace vantle::platform::hfsplus::format {

// HFSPlusCatalogKey: an item's parent folder and name, or, for a thread record, the item's own
// id and an empty name.
struct CatalogKey {
    uint32_t parentID = 0;
    std::u16string name;

    // `key` is the whole key, its length field included.
    static CatalogKey parse(QByteArrayView key) {
        const binary::ByteReader reader = checkedReader(key, 8, localized("a catalog record is too short"));
        return {reader.readU32(2),
                parseName(reader, 6, kMaxNameUnits, localized("a catalog name is too long"))};
    }
    std::vector<uint8_t> store() const {
        std::vector<uint8_t> key = newKey(8 + 2 * name.size());
        binary::storeBE32(key.data() + 2, parentID);
        storeName(key.data() + 6, name);
        return key;
    }
    bool operator==(const CatalogKey&) const = default;
};

} // namespace vantle::platform::hfsplus::format
