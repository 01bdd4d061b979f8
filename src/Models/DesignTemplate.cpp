#include "Models/DesignTemplate.h"

#include "Models/AssetID.h"
#include "Models/DMGProject.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Platform/Localization.h"

#include <QUuid>

namespace vantle {

namespace {

const QString kIDKey = QStringLiteral("id");

// The id names the template's file in the library, so an id read from a file or written to
// one must not lead out of that folder.
void requireFileNameID(const QString& id, const QStringList& codingPath, JSONError::Kind kind) {
    if (!AssetID::isValid(id)) {
        throw JSONError(
            kind, codingPath,
            localized("\"%1\" is not a valid template id: a template id must be a plain file name.").arg(id));
    }
}

} // namespace

DesignTemplate DesignTemplate::fromProject(const DMGProject& project, const QString& name,
                                           const QString& summary) {
    DesignTemplate made;
    made.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    made.name = CanonicalString::trimmingBlanksAndTabs(name);
    made.summary = summary;
    made.isBuiltIn = false;
    made.createdAt = QDateTime::currentDateTimeUtc();
    made.window = project.window;
    made.background = project.background;
    made.layers = project.layers;
    made.appCenter = project.appItem.center;
    made.applicationsCenter = project.applicationsItem.center;
    made.export_ = project.export_;
    made.export_.destinationPath.reset();
    const QSet<QString> referenced = project.referencedAssetIDs();
    for (auto it = project.assets.cbegin(); it != project.assets.cend(); ++it) {
        if (it.key() != AssetID::kAppIcon && referenced.contains(it.key()))
            made.assets.insert(it.key(), it.value());
    }
    return made;
}

void DesignTemplate::apply(DMGProject& project) const {
    project.window = window;
    project.background = background;
    project.layers = layers;
    for (DesignLayer& layer : project.layers)
        layer.id = QUuid::createUuid();
    project.appItem.center = appCenter;
    project.applicationsItem.center = applicationsCenter;
    ExportSettings settings = export_;
    settings.fileName = project.export_.fileName;
    settings.volumeName = project.export_.volumeName;
    settings.destinationPath = project.export_.destinationPath;
    project.export_ = settings;
    for (auto it = assets.cbegin(); it != assets.cend(); ++it)
        project.assets.insert(it.key(), it.value());
    project.templateID = id;
}

std::optional<DesignTemplate> DesignTemplate::builtIn(const QString& id) {
    for (const DesignTemplate& candidate : builtIn()) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

DesignTemplate DesignTemplate::fromJson(const JSONReader& reader) {
    DesignTemplate result;
    result.id = reader.string(kIDKey);
    requireFileNameID(result.id, reader.pathTo(kIDKey), JSONError::Kind::dataCorrupted);
    result.name = reader.string(QStringLiteral("name"));
    result.summary = reader.string(QStringLiteral("summary"));
    result.isBuiltIn = reader.boolean(QStringLiteral("isBuiltIn"));
    result.createdAt = reader.date(QStringLiteral("createdAt"));
    result.window = reader.value<WindowSettings>(QStringLiteral("window"));
    result.background = reader.value<BackgroundSettings>(QStringLiteral("background"));
    result.layers = reader.list<DesignLayer>(QStringLiteral("layers"));
    result.appCenter = reader.value<CanvasPoint>(QStringLiteral("appCenter"));
    result.applicationsCenter = reader.value<CanvasPoint>(QStringLiteral("applicationsCenter"));
    result.export_ = reader.value<ExportSettings>(QStringLiteral("export"));
    result.assets = reader.assetMap(QStringLiteral("assets"));
    return result;
}

void DesignTemplate::toJson(JSONWriter& writer) const {
    requireFileNameID(id, writer.pathTo(kIDKey), JSONError::Kind::invalidValue);
    writer.string(kIDKey, id);
    writer.string(QStringLiteral("name"), name);
    writer.string(QStringLiteral("summary"), summary);
    writer.boolean(QStringLiteral("isBuiltIn"), isBuiltIn);
    writer.date(QStringLiteral("createdAt"), createdAt);
    writer.value(QStringLiteral("window"), window);
    writer.value(QStringLiteral("background"), background);
    writer.list(QStringLiteral("layers"), layers);
    writer.value(QStringLiteral("appCenter"), appCenter);
    writer.value(QStringLiteral("applicationsCenter"), applicationsCenter);
    writer.value(QStringLiteral("export"), export_);
    writer.assetMap(QStringLiteral("assets"), assets);
}

bool operator==(const DesignTemplate& a, const DesignTemplate& b) {
    return CanonicalString::equal(a.id, b.id) && CanonicalString::equal(a.name, b.name) &&
           CanonicalString::equal(a.summary, b.summary) && a.isBuiltIn == b.isBuiltIn &&
           a.createdAt == b.createdAt && a.window == b.window && a.background == b.background &&
           a.layers == b.layers && a.appCenter == b.appCenter &&
           a.applicationsCenter == b.applicationsCenter && a.export_ == b.export_ &&
           canonicallyEqualMaps(a.assets, b.assets);
}

size_t qHash(const DesignTemplate& designTemplate, size_t seed) {
    return ValueHasher(seed)
        .add(designTemplate.id)
        .add(designTemplate.name)
        .add(designTemplate.summary)
        .add(designTemplate.isBuiltIn)
        .add(designTemplate.createdAt)
        .add(designTemplate.window)
        .add(designTemplate.background)
        .add(designTemplate.layers)
        .add(designTemplate.appCenter)
        .add(designTemplate.applicationsCenter)
        .add(designTemplate.export_)
        .add(designTemplate.assets)
        .result();
}

} // namespace vantle
