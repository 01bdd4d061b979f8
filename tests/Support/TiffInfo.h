#pragma once

#include <QString>
#include <QStringList>

namespace vantle::test {

// tiffinfo (libtiff-tools) as an independent reader of the TIFF files we write.
bool tiffinfoInstalled();

// The text tiffinfo prints for each directory (page) of the file, in order. A run that fails
// is recorded as a test failure and gives an empty list.
QStringList tiffinfoDirectories(const QString& path);

} // namespace vantle::test
