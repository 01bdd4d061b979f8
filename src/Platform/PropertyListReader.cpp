/*
 * Chooses the binary or the XML reader by the form of the bytes and gives both the same caps.
 */
#include "Platform/PropertyListReader.h"

#include "Platform/BinaryPropertyList.h"
#include "Platform/BinaryPropertyListReader.h"
#include "Platform/XMLPropertyListReader.h"

namespace vantle::platform::PropertyListReader {

PropertyList read(QByteArrayView bytes) {
    // A list of 1000 bytes may cost 1000 * 32 + 1048576 = 1080576.
    const PropertyListBuilder::Caps caps{qint64(bytes.size()) * kCostPerByte + kCostAllowance,
                                         kDeepestNesting};
    return BinaryPropertyList::isBinary(bytes) ? BinaryPropertyListReader::read(bytes, caps)
                                               : XMLPropertyListReader::read(bytes, caps);
}

} // namespace vantle::platform::PropertyListReader
