/*
 * Scans the object table of a binary property list for dictionaries and looks at the text of their
 * keys, stopping at the first NUL. It goes through the table rather than down from the root, so
 * nesting needs no recursion and a dictionary that nothing refers to is checked as well.
 */
#include "Platform/PropertyListKeyCheck.h"

#include "Platform/BinaryPropertyList.h"

#include <vector>

namespace vantle::platform {

bool binaryPropertyListHasKeyWithNul(QByteArrayView bytes) {
    BinaryPropertyList list(bytes);
    if (!list.open())
        return false;
    // Many offset-table entries may name the same bytes: each dictionary and each key is looked
    // at once, by where it starts, so the scan stays linear in the size of the file.
    std::vector<bool> dictionaries(size_t(bytes.size()), false);
    std::vector<bool> keys(size_t(bytes.size()), false);
    const auto firstLook = [](std::vector<bool>& looked, qint64 offset) {
        // The offset indexes the vector unchecked, so it has to lie below the size of the bytes.
        if (looked[size_t(offset)])
            return false;
        looked[size_t(offset)] = true;
        return true;
    };
    for (qint64 object = 0; object < list.count(); ++object) {
        const std::optional<qint64> offset = list.objectOffset(uint64_t(object));
        if (!offset || list.type(*offset) != BinaryPropertyList::kDictionaryType ||
            !firstLook(dictionaries, *offset))
            continue;
        const auto contents = list.contents(*offset);
        // The first number is the count of keys, the second where their references start. A count
        // above the file's size is passed over before it can drive the loop.
        if (!contents || contents->first > uint64_t(bytes.size()))
            continue;
        for (uint64_t key = 0; key < contents->first; ++key) {
            const std::optional<uint64_t> reference =
                list.reference(contents->second + qint64(key) * list.referenceSize());
            if (!reference)
                break;
            const std::optional<qint64> keyOffset = list.objectOffset(*reference);
            if (!keyOffset || !firstLook(keys, *keyOffset))
                continue;
            const uint8_t type = *list.type(*keyOffset);
            // The width matters: in UTF-16 the letter A is the bytes 00 41, so only a whole zero
            // pair is a NUL.
            if ((type == BinaryPropertyList::kASCIIStringType && list.holdsNul(*keyOffset, 1)) ||
                (type == BinaryPropertyList::kUTF16StringType && list.holdsNul(*keyOffset, 2)))
                return true;
        }
    }
    return false;
}

} // namespace vantle::platform
