#include "Models/DMGProject.h"

#include "Models/AssetID.h"
#include "Models/FileNameText.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Models/TokenText.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {

const QString formatVersionKey = QStringLiteral("formatVersion");
const QString nameKey = QStringLiteral("name");
const QString appKey = QStringLiteral("app");
const QString windowKey = QStringLiteral("window");
const QString backgroundKey = QStringLiteral("background");
const QString layersKey = QStringLiteral("layers");
const QString appItemKey = QStringLiteral("appItem");
const QString applicationsItemKey = QStringLiteral("applicationsItem");
const QString exportKey = QStringLiteral("export");
const QString templateIDKey = QStringLiteral("templateID");
const QString lastExportKey = QStringLiteral("lastExport");

using FileNameText::lastPathComponent;
using FileNameText::replacingPathSeparators;

} // namespace

const QStringList& DMGProject::codingKeys() {
    static const QStringList keys{formatVersionKey, nameKey,       appKey,       windowKey,
                                  backgroundKey,    layersKey,     appItemKey,   applicationsItemKey,
                                  exportKey,        templateIDKey, lastExportKey};
    return keys;
}

QString DMGProject::untitledName() {
    return localized("Untitled Installer");
}

FinderItemPlacement DMGProject::newAppItem() {
    return {{170, 190}, QStringLiteral("App.app")};
}

FinderItemPlacement DMGProject::newApplicationsItem() {
    return {{470, 190}, QStringLiteral("Applications")};
}

QString DMGProject::resolvedFileName() const {
    QString result = CanonicalString::trimmingBlanksAndTabs(TokenText::resolve(export_.fileName, app));
    result = replacingPathSeparators(result);
    if (result.isEmpty())
        result = replacingPathSeparators(app ? app->name : localized("App"));
    if (!result.toLower().endsWith(QStringLiteral(".dmg")))
        result += QStringLiteral(".dmg");
    return result;
}

void DMGProject::setApp(const AppInfo& info) {
    const QString oldAppFileName = app ? lastPathComponent(app->path) : QStringLiteral("App.app");
    app = info.reference;
    if (info.iconPNG)
        assets.insert(AssetID::appIcon, *info.iconPNG);
    if (CanonicalString::equal(appItem.label, oldAppFileName) ||
        CanonicalString::equal(appItem.label, QStringLiteral("App.app")) || appItem.label.isEmpty()) {
        appItem.label = lastPathComponent(info.reference.path);
    }
    if (CanonicalString::equal(name, untitledName()))
        name = info.reference.name;
}

QSet<QString> DMGProject::referencedAssetIDs() const {
    QSet<QString> ids{AssetID::appIcon};
    if (background.image)
        ids.insert(background.image->assetID);
    for (const DesignLayer& layer : layers) {
        if (const ImageLayerStyle* image = layer.content.asImage())
            ids.insert(image->assetID);
    }
    return ids;
}

std::optional<QByteArray> DMGProject::appIconData() const {
    const auto it = assets.constFind(AssetID::appIcon);
    if (it == assets.constEnd())
        return std::nullopt;
    return *it;
}

DMGProject DMGProject::fromJson(const JSONReader& reader) {
    DMGProject project;
    if (reader.contains(formatVersionKey))
        project.formatVersion = reader.integer(formatVersionKey);
    if (reader.contains(nameKey))
        project.name = reader.string(nameKey);
    project.app = reader.optionalValue<AppReference>(appKey);
    if (reader.contains(windowKey))
        project.window = reader.value<WindowSettings>(windowKey);
    if (reader.contains(backgroundKey))
        project.background = reader.value<BackgroundSettings>(backgroundKey);
    if (reader.contains(layersKey))
        project.layers = reader.list<DesignLayer>(layersKey);
    if (reader.contains(appItemKey))
        project.appItem = reader.value<FinderItemPlacement>(appItemKey);
    if (reader.contains(applicationsItemKey))
        project.applicationsItem = reader.value<FinderItemPlacement>(applicationsItemKey);
    if (reader.contains(exportKey))
        project.export_ = reader.value<ExportSettings>(exportKey);
    project.templateID = reader.optionalString(templateIDKey);
    project.lastExport = reader.optionalValue<ExportRecord>(lastExportKey);
    return project;
}

void DMGProject::toJson(JSONWriter& writer) const {
    writer.integer(formatVersionKey, formatVersion);
    writer.string(nameKey, name);
    writer.optionalValue(appKey, app);
    writer.value(windowKey, window);
    writer.value(backgroundKey, background);
    writer.list(layersKey, layers);
    writer.value(appItemKey, appItem);
    writer.value(applicationsItemKey, applicationsItem);
    writer.value(exportKey, export_);
    writer.optionalString(templateIDKey, templateID);
    writer.optionalValue(lastExportKey, lastExport);
}

bool operator==(const DMGProject& a, const DMGProject& b) {
    return a.formatVersion == b.formatVersion && CanonicalString::equal(a.name, b.name) && a.app == b.app &&
           a.window == b.window && a.background == b.background && a.layers == b.layers &&
           a.appItem == b.appItem && a.applicationsItem == b.applicationsItem && a.export_ == b.export_ &&
           CanonicalString::equal(a.templateID, b.templateID) && a.lastExport == b.lastExport &&
           canonicallyEqualMaps(a.assets, b.assets);
}

size_t qHash(const DMGProject& project, size_t seed) {
    return ValueHasher(seed)
        .add(project.formatVersion)
        .add(project.name)
        .add(project.app)
        .add(project.window)
        .add(project.background)
        .add(project.layers)
        .add(project.appItem)
        .add(project.applicationsItem)
        .add(project.export_)
        .add(project.templateID)
        .add(project.lastExport)
        .add(project.assets)
        .result();
}

} // namespace vantle
