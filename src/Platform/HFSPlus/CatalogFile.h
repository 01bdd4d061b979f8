#pragma once

#include "Platform/HFSPlus/CatalogItem.h"
#include "Platform/HFSPlus/ForkData.h"

#include <QByteArrayView>
#include <vector>

namespace vantle::platform::hfsplus::format {

// HFSPlusCatalogFile: 248 bytes; symbolic links and hard links are file records too.
struct CatalogFile {
    CatalogItem item;
    ForkData dataFork;
    ForkData resourceFork;

    // `record` starts with the file record type.
    static CatalogFile parse(QByteArrayView record) {
        const uint8_t* p = CatalogItem::recordBytes(record, kFileRecordSize);
        return {CatalogItem::parse(p), ForkData::parse(p + kDataFork), ForkData::parse(p + kResourceFork)};
    }
    std::vector<uint8_t> store() const {
        std::vector<uint8_t> record = item.storeRecord(kFileRecord, kFileRecordSize);
        dataFork.store(record.data() + kDataFork);
        resourceFork.store(record.data() + kResourceFork);
        return record;
    }
    bool operator==(const CatalogFile&) const = default;

    static constexpr int kDataFork = 88;
    static constexpr int kResourceFork = 168;
};

} // namespace vantle::platform::hfsplus::format
