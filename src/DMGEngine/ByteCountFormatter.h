#pragma once

#include <QString>

// Sizes of files as the Mac's Finder shows them: decimal units (1 KB = 1,000 bytes), whole
// kilobytes, one decimal for megabytes and two from gigabytes on.
namespace vantle::ByteCountFormatter {

// "Zero KB", "1 byte", "999 bytes", "2 KB", "12.3 MB", "1.23 GB".
QString fileStyle(qint64 bytes);

} // namespace vantle::ByteCountFormatter
