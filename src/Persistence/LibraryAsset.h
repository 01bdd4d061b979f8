#pragma once

#include "Models/ValueHasher.h"

#include <QDateTime>
#include <QString>

namespace vantle {

class JSONReader;
class JSONWriter;

// The record of one picture imported into the picture library. Identified by `id`.
struct LibraryAsset {
    QString id;       // upper-case text of a new UUID
    QString name;     // shown to the user: the imported file's name without its extension
    QString fileName; // the stored copy in the library's folder: id + "." + extension
    QDateTime addedAt = QDateTime::currentDateTimeUtc();
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;

    // Whether a name read from the index may name a stored copy: a plain file name inside the
    // library folder and not the index itself, so deleting a record can never reach
    // anything else.
    static bool isStoredFileName(const QString& fileName);

    // Strict: all six members are required; a file name that is not a plain name in the
    // library's folder is refused.
    static LibraryAsset fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const LibraryAsset& a, const LibraryAsset& b) {
        return CanonicalString::equal(a.id, b.id) && CanonicalString::equal(a.name, b.name) &&
               CanonicalString::equal(a.fileName, b.fileName) && a.addedAt == b.addedAt &&
               a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight;
    }
};

size_t qHash(const LibraryAsset& asset, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::LibraryAsset)
