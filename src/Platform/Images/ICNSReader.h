#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace vantle::platform::images {

// Reads Apple icon files (.icns) as real apps ship them: PNG entries, JPEG 2000 entries (the
// largest renditions of icons made before PNG entries), the older 24-bit entries with their 8-bit
// masks ("is32"/"s8mk" … "it32"/"t8mk") and ARGB entries ("ic04", "ic05"…).
namespace ICNSReader {

struct Entry {
    QByteArray type; // four characters
    QByteArray data;
    bool operator==(const Entry&) const = default;
};

struct Contents {
    QList<Entry> entries; // those before any damage
    QString error;        // set when the file is not an icon file or is damaged
};

Contents read(const QByteArray& file);

// The widest picture among the entries that decode, or a null image when none does.
QImage largestImage(const QByteArray& file);

} // namespace ICNSReader

} // namespace vantle::platform::images
