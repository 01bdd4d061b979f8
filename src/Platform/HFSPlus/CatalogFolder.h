#pragma once

#include "Platform/HFSPlus/CatalogItem.h"

#include <QByteArrayView>
#include <vector>

namespace vantle::platform::hfsplus::format {

// HFSPlusCatalogFolder: 88 bytes.
struct CatalogFolder {
    CatalogItem item;
    uint32_t valence = 0;     // items directly inside
    uint32_t folderCount = 0; // folders directly inside, recorded with kHasFolderCount (HFSX)

    // `record` starts with the folder record type.
    static CatalogFolder parse(QByteArrayView record) {
        const uint8_t* p = CatalogItem::recordBytes(record, kFolderRecordSize);
        return {CatalogItem::parse(p), binary::loadBE32(p + kValence), binary::loadBE32(p + kFolderCount)};
    }
    std::vector<uint8_t> store() const {
        std::vector<uint8_t> record = item.storeRecord(kFolderRecord, kFolderRecordSize);
        binary::storeBE32(record.data() + kValence, valence);
        binary::storeBE32(record.data() + kFolderCount, folderCount);
        return record;
    }
    bool operator==(const CatalogFolder&) const = default;

    static constexpr int kValence = 4;
    static constexpr int kFolderCount = 84;
};

} // namespace vantle::platform::hfsplus::format
