#pragma once

// Reads property-list bytes with our reader and visits every value reached, by a stack of its
// own (a shared object at each of its places), checking what any list read must hold: the cost
// stays within the cap, every entry is found again by its key, every value has one type.
#include "Platform/PropertyListReader.h"

#include <cstdlib>
#include <vector>

namespace vantle::fuzz {

inline void readAndWalk(QByteArrayView bytes) {
    using platform::PropertyList;
    const PropertyList list = platform::PropertyListReader::read(bytes);
    const qint64 cap = bytes.size() * platform::PropertyListReader::kCostPerByte +
                       platform::PropertyListReader::kCostAllowance;
    if (list.cost() > cap || bool(list.root()) == (list.refusal() != PropertyList::Refusal::None))
        std::abort();
    std::vector<PropertyList::Value> pending{list.root()};
    while (!pending.empty() && pending.front()) {
        const PropertyList::Value value = pending.back();
        pending.pop_back();
        if (!value.type())
            std::abort();
        for (qsizetype index = 0; index < value.size(); ++index) {
            if (value.isDictionary()) {
                const QByteArrayView key = value.keyAt(index);
                if (value.value(key).type() != value.at(index).type())
                    std::abort();
            }
            pending.push_back(value.at(index));
        }
        (void)value.string();
        (void)value.data();
    }
}

} // namespace vantle::fuzz
