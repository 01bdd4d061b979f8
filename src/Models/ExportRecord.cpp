#include "Models/ExportRecord.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

ExportRecord ExportRecord::fromJson(const JSONReader& reader) {
    return {
        reader.string(QStringLiteral("path")),      reader.date(QStringLiteral("date")),
        reader.integer(QStringLiteral("byteSize")), reader.boolean(QStringLiteral("verified")),
        reader.boolean(QStringLiteral("signed")),   reader.boolean(QStringLiteral("notarized")),
    };
}

void ExportRecord::toJson(JSONWriter& writer) const {
    writer.string(QStringLiteral("path"), path);
    writer.date(QStringLiteral("date"), date);
    writer.integer(QStringLiteral("byteSize"), byteSize);
    writer.boolean(QStringLiteral("verified"), verified);
    writer.boolean(QStringLiteral("signed"), signed_);
    writer.boolean(QStringLiteral("notarized"), notarized);
}

size_t qHash(const ExportRecord& record, size_t seed) {
    return ValueHasher(seed)
        .add(record.path)
        .add(record.date)
        .add(record.byteSize)
        .add(record.verified)
        .add(record.signed_)
        .add(record.notarized)
        .result();
}

} // namespace vantle
