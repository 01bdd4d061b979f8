#pragma once

#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"

#include <QByteArrayView>
#include <string>
#include <vector>

namespace vantle::platform::hfsplus::format {

// HFSPlusCatalogThread: keyed by an item's own id, it names the item's parent and name, so that
// an id leads to its item. Folders and files each have their record type.
struct CatalogThread {
    int16_t type = kFolderThreadRecord;
    uint32_t parentID = 0;
    std::u16string name;

    static CatalogThread parse(QByteArrayView record) {
        const binary::ByteReader reader =
            checkedReader(record, 10, localized("a catalog record is too short"));
        return {catalogRecordType(reader), reader.readU32(4),
                parseName(reader, 8, kMaxNameUnits, localized("a catalog name is too long"))};
    }
    std::vector<uint8_t> store() const {
        std::vector<uint8_t> record(10 + 2 * name.size(), 0);
        binary::storeBE16(record.data(), uint16_t(type));
        binary::storeBE32(record.data() + 4, parentID);
        storeName(record.data() + 8, name);
        return record;
    }
    bool operator==(const CatalogThread&) const = default;
};

} // namespace vantle::platform::hfsplus::format
