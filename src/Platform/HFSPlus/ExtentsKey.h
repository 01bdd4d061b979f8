#pragma once

#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"

#include <QByteArrayView>

namespace vantle::platform::hfsplus::format {

// HFSPlusExtentKey: the key of an extents overflow record, which continues a fork beyond the
// eight extents its catalog record holds from the fork's block `startBlock` on.
struct ExtentsKey {
    uint8_t forkType = 0; // 0: data fork, 0xFF: resource fork
    uint32_t fileID = 0;
    uint32_t startBlock = 0;

    // `key` is the whole key, its length field included.
    static ExtentsKey parse(QByteArrayView key) {
        const binary::ByteReader reader = checkedReader(key, 12, localized("an extents record is too short"));
        return {reader.readU8(2), reader.readU32(4), reader.readU32(8)};
    }
    bool operator==(const ExtentsKey&) const = default;
};

} // namespace vantle::platform::hfsplus::format
