#pragma once

#include "Platform/PropertyList.h"

#include <QByteArrayView>
#include <QtGlobal>

namespace vantle::platform::PropertyListReader {

// What reading a list may cost: this many bytes for each byte of it, plus the allowance, as
// PropertyListBuilder counts them (each node, element, entry and byte of text; a binary list's
// object named by many references counted at each). Real lists cost two to eight bytes a
// byte; a crafted list past a cap is refused with PropertyList::Refusal::TooCostly, having
// taken time and memory in proportion to the cap at most.
inline constexpr qint64 kCostPerByte = 32;
inline constexpr qint64 kCostAllowance = 1 << 20;

// Containers inside containers. Nothing recurses, but the XML reader keeps some 240 bytes for
// each element still open (200,000 nested arrays, 3 MB, took 47 MB); real lists nest a few
// dozen levels.
inline constexpr int kDeepestNesting = 4096;

// The one reader of property-list bytes from outside: binary ("bplist00") or XML.
PropertyList read(QByteArrayView bytes);

} // namespace vantle::platform::PropertyListReader
