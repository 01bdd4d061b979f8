#pragma once

#include "Platform/PropertyList.h"
#include "Platform/PropertyListBuilder.h"

#include <QByteArrayView>

namespace vantle::platform::XMLPropertyListReader {

// Reads an XML property list through QXmlStreamReader, one element at a time with a stack of
// its own: character references and the predefined entities are resolved as the text is read,
// a document type that declares entities is refused, nothing outside the bytes is fetched. The
// top element is <plist> holding one value (or that value alone); reading stops at its end. A
// key given twice keeps its last value, in the place of the first. Refused past the caps.
PropertyList read(QByteArrayView bytes, PropertyListBuilder::Caps caps);

} // namespace vantle::platform::XMLPropertyListReader
