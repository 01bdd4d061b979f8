#pragma once

#include "Platform/HFSPlus/FieldLayout.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace vantle::platform::hfsplus::format {

// The fields a folder record and a file record share (bytes 2 to 84 of both): flags, id, dates,
// owner and permissions, Finder info and text encoding.
struct CatalogItem {
    uint16_t flags = 0;
    uint32_t id = 0;
    uint32_t created = 0, contentModified = 0, attributesModified = 0, accessed = 0, backedUp = 0;
    uint32_t owner = 0, group = 0;
    uint8_t adminFlags = 0, ownerFlags = 0;
    uint16_t mode = 0;
    uint32_t special = 0; // hard links: the number of the file they share
    // The 32 bytes of Finder info and extended Finder info, with the fields a Mac keeps to itself
    // zeroed, as the "com.apple.FinderInfo" attribute shows them.
    QByteArray finderInfo = QByteArray(32, '\0');
    // Seconds since 1970 (0: not recorded), kept in one of those private fields.
    uint32_t dateAdded = 0;
    uint32_t textEncoding = 0;

    // `record` holds at least the 84 bytes a folder record and a file record share.
    static CatalogItem parse(const uint8_t* record) {
        CatalogItem item;
        loadFields(item, record, kIdentity, kDates, kPermissions, kEncoding);
        item.finderInfo = QByteArray(reinterpret_cast<const char*>(record + kFinderInfo), 32);
        if (item.flags & kHasDateAdded)
            item.dateAdded = binary::loadBE32(record + kFinderInfo + kFinderInfoDateAdded);
        for (int at : kPrivateFinderInfo)
            item.finderInfo.replace(at, 4, QByteArray(4, '\0'));
        return item;
    }
    void store(uint8_t* record) const {
        storeFields(*this, record, kIdentity, kDates, kPermissions, kEncoding);
        std::copy_n(finderInfo.constData(), 32, record + kFinderInfo);
        for (int at : kPrivateFinderInfo)
            binary::storeBE32(record + kFinderInfo + at, 0);
        binary::storeBE32(record + kFinderInfo + kFinderInfoDateAdded, dateAdded);
    }
    bool operator==(const CatalogItem&) const = default;

    // The bytes of a folder or file record, checked to hold the record's `size` bytes.
    static const uint8_t* recordBytes(QByteArrayView record, uint32_t size) {
        if (record.size() < qsizetype(size))
            throw HFSPlusError::damaged(localized("a catalog record is too short"));
        return reinterpret_cast<const uint8_t*>(record.data());
    }
    // A folder or file record of `size` bytes of the given type, holding these fields.
    std::vector<uint8_t> storeRecord(int16_t type, uint32_t size) const {
        std::vector<uint8_t> record(size, 0);
        binary::storeBE16(record.data(), uint16_t(type));
        store(record.data());
        return record;
    }

private:
    using C = CatalogItem;
    static constexpr int kFinderInfo = 48;
    static constexpr int kPrivateFinderInfo[] = {kFinderInfoDocumentID, kFinderInfoDateAdded,
                                                 kFinderInfoWriteGeneration};
    // The fields in the order the record holds them, grouped as the format groups them.
    static constexpr std::array kIdentity{field(2, &C::flags), field(8, &C::id)};
    static constexpr std::array kDates{field(12, &C::created), field(16, &C::contentModified),
                                       field(20, &C::attributesModified), field(24, &C::accessed),
                                       field(28, &C::backedUp)};
    // HFSPlusBSDInfo: owner, group, flags, mode, and the field a hard link or device uses.
    static constexpr std::array kPermissions{field(32, &C::owner),      field(36, &C::group),
                                             field(40, &C::adminFlags), field(41, &C::ownerFlags),
                                             field(42, &C::mode),       field(44, &C::special)};
    static constexpr std::array kEncoding{field(80, &C::textEncoding)};
};

} // namespace vantle::platform::hfsplus::format
