#pragma once

#include "Models/ExportSettings.h"
#include "Models/ValueHasher.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace vantle {

struct DMGProject;
class JSONReader;
class JSONWriter;

// Export settings saved by the user under a name.
struct ExportPreset {
    QUuid id = QUuid::createUuid();
    QString name;
    ExportSettings settings; // complete, destination included
    QDateTime createdAt = QDateTime::currentDateTimeUtc();

    // A new preset: a new id, made now.
    static ExportPreset named(const QString& name, const ExportSettings& settings);

    // The project's export settings become the preset's, except that its file-name and
    // volume-name patterns stay. The destination comes along: a preset without one clears it.
    void apply(DMGProject& project) const;

    static ExportPreset fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const ExportPreset& a, const ExportPreset& b) {
        return a.id == b.id && CanonicalString::equal(a.name, b.name) && a.settings == b.settings &&
               a.createdAt == b.createdAt;
    }
};

size_t qHash(const ExportPreset& preset, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::ExportPreset)
