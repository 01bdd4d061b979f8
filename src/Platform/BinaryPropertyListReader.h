#pragma once

#include "Platform/PropertyList.h"
#include "Platform/PropertyListBuilder.h"

#include <QByteArrayView>

namespace vantle::platform::BinaryPropertyListReader {

// Reads a "bplist00" property list with a stack of its own. Each object is read once, where
// its bytes start, however many references name it, and charged again at every further
// reference, so the budget bounds the list as if each reference had been copied. A container
// inside itself is refused. A key given twice keeps its first value. Refused past the caps.
PropertyList read(QByteArrayView bytes, PropertyListBuilder::Caps caps);

} // namespace vantle::platform::BinaryPropertyListReader
