#pragma once

#include "Models/ValueHasher.h"

#include <QDateTime>
#include <QString>

namespace vantle {

class JSONReader;
class JSONWriter;

// The last export of a project, updated later by signing and validation of the same file.
struct ExportRecord {
    QString path;
    QDateTime date;
    qint64 byteSize = 0;
    bool verified = false; // checksum and, when run, the mount test passed
    bool signed_ = false;  // "signed" in the stored form
    bool notarized = false;

    static ExportRecord fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const ExportRecord& a, const ExportRecord& b) {
        return CanonicalString::equal(a.path, b.path) && a.date == b.date && a.byteSize == b.byteSize &&
               a.verified == b.verified && a.signed_ == b.signed_ && a.notarized == b.notarized;
    }
};

size_t qHash(const ExportRecord& record, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::ExportRecord)
