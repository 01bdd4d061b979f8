#include "Platform/PropertyListReader.h"

#include "Platform/BinaryPropertyList.h"
#include "Platform/BinaryPropertyListReader.h"
#include "Platform/XMLPropertyListReader.h"

namespace vantle::platform::PropertyListReader {

PropertyList read(QByteArrayView bytes) {
    const qint64 budget = qint64(bytes.size()) * kCostPerByte + kCostAllowance;
    return BinaryPropertyList::isBinary(bytes) ? BinaryPropertyListReader::read(bytes, budget)
                                               : XMLPropertyListReader::read(bytes, budget);
}

} // namespace vantle::platform::PropertyListReader
