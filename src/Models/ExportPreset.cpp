#include "Models/ExportPreset.h"

#include "Models/DMGProject.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

ExportPreset ExportPreset::named(const QString& name, const ExportSettings& settings) {
    ExportPreset preset;
    preset.name = name;
    preset.settings = settings;
    return preset;
}

void ExportPreset::apply(DMGProject& project) const {
    ExportSettings applied = settings;
    applied.fileName = project.export_.fileName;
    applied.volumeName = project.export_.volumeName;
    project.export_ = applied;
}

ExportPreset ExportPreset::fromJson(const JSONReader& reader) {
    return {
        reader.uuid(QStringLiteral("id")),
        reader.string(QStringLiteral("name")),
        reader.value<ExportSettings>(QStringLiteral("settings")),
        reader.date(QStringLiteral("createdAt")),
    };
}

void ExportPreset::toJson(JSONWriter& writer) const {
    writer.uuid(QStringLiteral("id"), id);
    writer.string(QStringLiteral("name"), name);
    writer.value(QStringLiteral("settings"), settings);
    writer.date(QStringLiteral("createdAt"), createdAt);
}

size_t qHash(const ExportPreset& preset, size_t seed) {
    return ValueHasher(seed)
        .add(preset.id)
        .add(preset.name)
        .add(preset.settings)
        .add(preset.createdAt)
        .result();
}

} // namespace vantle
