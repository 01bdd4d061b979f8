#pragma once

#include "Platform/HFSPlus/ForkData.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace vantle::platform::hfsplus::format {

// The data of an attributes B-tree record, one of three kinds: a value held inline
// (HFSPlusAttrData), a value kept in blocks of the volume (HFSPlusAttrForkData), or the further
// extents of such a value (HFSPlusAttrExtents).
struct AttributeRecord {
    uint32_t type = 0;
    QByteArray value;       // kAttributeInlineData
    ForkData fork;          // kAttributeForkData
    ExtentRecord extents{}; // kAttributeExtents

    // A record of a kind a Mac no longer writes keeps only its type; so does an extents record
    // too short to hold its extents, which readers pass over like a stray one.
    static AttributeRecord parse(QByteArrayView data) {
        const binary::ByteReader reader =
            checkedReader(data, 4, localized("an attribute record is too short"));
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        AttributeRecord record;
        record.type = reader.readU32(0);
        if (record.type == kAttributeInlineData) {
            if (data.size() < kInlineHeaderSize || reader.readU32(12) > data.size() - kInlineHeaderSize)
                throw HFSPlusError::damaged(localized("an attribute value is longer than its record"));
            record.value = reader.readBytes(kInlineHeaderSize, reader.readU32(12)).toByteArray();
        } else if (record.type == kAttributeForkData) {
            if (data.size() < kForkRecordSize)
                throw HFSPlusError::damaged(localized("an attribute record is too short"));
            record.fork = ForkData::parse(bytes + 8);
        } else if (record.type == kAttributeExtents) {
            if (data.size() < 8 + qsizetype(kExtentRecordSize))
                return {};
            record.extents = parseExtents(bytes + 8);
        }
        return record;
    }
    // Inline values and values in blocks; the writer never needs an extents record.
    std::vector<uint8_t> store() const {
        std::vector<uint8_t> data;
        if (type == kAttributeInlineData) {
            data.assign(kInlineHeaderSize + size_t(value.size()), 0);
            binary::storeBE32(data.data() + 12, uint32_t(value.size()));
            std::copy(value.begin(), value.end(), data.begin() + kInlineHeaderSize);
        } else {
            data.assign(kForkRecordSize, 0);
            fork.store(data.data() + 8);
        }
        binary::storeBE32(data.data(), type);
        return data;
    }
    bool operator==(const AttributeRecord&) const = default;

    static constexpr qsizetype kInlineHeaderSize = 16;
    static constexpr qsizetype kForkRecordSize = 8 + kForkDataSize;
};

} // namespace vantle::platform::hfsplus::format
