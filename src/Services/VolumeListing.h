#pragma once

#include <QString>
#include <QStringList>

namespace vantle::VolumeListing {

// The names at the top level of a mounted HFS+ volume, hidden ones included, in the order a Mac
// lists them: the catalog's key order (case-insensitive, after the volume format's folding),
// not the order of the Linux folder they were extracted into. Every entry counts, also a link
// whose destination does not exist here (the "/Applications" link dangles on Linux); the
// attach emulation's own bookkeeping folder is left out. Empty when the folder cannot be read.
QStringList entries(const QString& mountPoint);

} // namespace vantle::VolumeListing
