#include "Models/DMGProject.h"

#include "Models/AssetID.h"
#include "Models/FileNameText.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Models/TokenText.h"
#include "Platform/Localization.h"
#include "Platform/PlainFileName.h"

namespace vantle {

namespace {

const QString kFormatVersionKey = QStringLiteral("formatVersion");
const QString kNameKey = QStringLiteral("name");
const QString kAppKey = QStringLiteral("app");
const QString kWindowKey = QStringLiteral("window");
const QString kBackgroundKey = QStringLiteral("background");
const QString kLayersKey = QStringLiteral("layers");
const QString kAppItemKey = QStringLiteral("appItem");
const QString kApplicationsItemKey = QStringLiteral("applicationsItem");
const QString kExportKey = QStringLiteral("export");
const QString kTemplateIDKey = QStringLiteral("templateID");
const QString kLastExportKey = QStringLiteral("lastExport");

using FileNameText::lastPathComponent;
using FileNameText::replacingPathSeparators;

} // namespace

const QStringList& DMGProject::codingKeys() {
    static const QStringList keys{kFormatVersionKey, kNameKey,       kAppKey,       kWindowKey,
                                  kBackgroundKey,    kLayersKey,     kAppItemKey,   kApplicationsItemKey,
                                  kExportKey,        kTemplateIDKey, kLastExportKey};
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
    // However long the pattern or the app's name, the file can be created.
    return platform::plainFileName(result.chopped(4), result.right(4));
}

void DMGProject::setApp(const AppInfo& info) {
    const QString oldAppFileName = app ? lastPathComponent(app->path) : QStringLiteral("App.app");
    app = info.reference;
    if (info.iconPNG)
        assets.insert(AssetID::kAppIcon, *info.iconPNG);
    if (CanonicalString::equal(appItem.label, oldAppFileName) ||
        CanonicalString::equal(appItem.label, QStringLiteral("App.app")) || appItem.label.isEmpty()) {
        appItem.label = lastPathComponent(info.reference.path);
    }
    if (CanonicalString::equal(name, untitledName()))
        name = info.reference.name;
}

QSet<QString> DMGProject::referencedAssetIDs() const {
    QSet<QString> ids{AssetID::kAppIcon};
    if (background.image)
        ids.insert(background.image->assetID);
    for (const DesignLayer& layer : layers) {
        if (const ImageLayerStyle* image = layer.content.asImage())
            ids.insert(image->assetID);
    }
    return ids;
}

std::optional<QByteArray> DMGProject::appIconData() const {
    const auto it = assets.constFind(AssetID::kAppIcon);
    if (it == assets.constEnd())
        return std::nullopt;
    return *it;
}

DMGProject DMGProject::fromJson(const JSONReader& reader) {
    DMGProject project;
    if (reader.contains(kFormatVersionKey))
        project.formatVersion = reader.integer(kFormatVersionKey);
    if (reader.contains(kNameKey))
        project.name = reader.string(kNameKey);
    project.app = reader.optionalValue<AppReference>(kAppKey);
    if (reader.contains(kWindowKey))
        project.window = reader.value<WindowSettings>(kWindowKey);
    if (reader.contains(kBackgroundKey))
        project.background = reader.value<BackgroundSettings>(kBackgroundKey);
    if (reader.contains(kLayersKey))
        project.layers = reader.list<DesignLayer>(kLayersKey);
    if (reader.contains(kAppItemKey))
        project.appItem = reader.value<FinderItemPlacement>(kAppItemKey);
    if (reader.contains(kApplicationsItemKey))
        project.applicationsItem = reader.value<FinderItemPlacement>(kApplicationsItemKey);
    if (reader.contains(kExportKey))
        project.export_ = reader.value<ExportSettings>(kExportKey);
    project.templateID = reader.optionalString(kTemplateIDKey);
    project.lastExport = reader.optionalValue<ExportRecord>(kLastExportKey);
    return project;
}

void DMGProject::toJson(JSONWriter& writer) const {
    writer.integer(kFormatVersionKey, formatVersion);
    writer.string(kNameKey, name);
    writer.optionalValue(kAppKey, app);
    writer.value(kWindowKey, window);
    writer.value(kBackgroundKey, background);
    writer.list(kLayersKey, layers);
    writer.value(kAppItemKey, appItem);
    writer.value(kApplicationsItemKey, applicationsItem);
    writer.value(kExportKey, export_);
    writer.optionalString(kTemplateIDKey, templateID);
    writer.optionalValue(kLastExportKey, lastExport);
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
