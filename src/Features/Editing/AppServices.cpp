/*
 * Places the stores for templates, export presets, assets and recent projects at their paths,
 * gathers the files they have set aside, and builds the project a new document starts from. That
 * last job reads the settings and the Templates folder directly and uses none of the stores.
 */
#include "Features/Editing/AppServices.h"

#include "Models/AssetID.h"
#include "Models/CompressionFormat.h"
#include "Models/JSONError.h"
#include "Models/JSONReader.h"
#include "Persistence/AppFolders.h"
#include "Persistence/RegularFile.h"
#include "Platform/UserDefaults.h"

namespace vantle {

namespace {

// The user template a settings value names. The value is read like any template id of the
// library: only a plain file name is an id, so a value such as "../x" can never reach a file
// outside the Templates folder, and a link in the folder is not followed.
std::optional<DesignTemplate> userTemplate(const QString& templatesFolder, const QString& id) {
    // Tested before the path is put together, since the id becomes part of it.
    if (!AssetID::isValid(id))
        return std::nullopt;
    const std::optional<QByteArray> json = RegularFile::read(
        templatesFolder + QLatin1Char('/') + id + QLatin1Char('.') + TemplateLibrary::kFileExtension);
    if (!json)
        return std::nullopt;
    // A damaged file counts as no template, so the caller falls back to the default style instead
    // of failing.
    try {
        return JSONReader::decode<DesignTemplate>(*json);
    } catch (const JSONError&) {
        return std::nullopt;
    }
}

} // namespace

// The "Templates" name here must match the one in newProjectTemplate(), or the two would look in
// different folders.
AppServices::AppServices(QObject* parent)
    : QObject(parent), m_templates(AppFolders::sub(QStringLiteral("Templates"))),
      m_presets(AppFolders::support() + QStringLiteral("/ExportPresets.json")),
      m_assets(AppFolders::sub(QStringLiteral("Assets"))),
      m_recents(QString::fromLatin1(platform::UserDefaultKeys::recentProjectPaths)) {}

// Presets and assets give at most one file each, the templates a list. The result is empty when
// nothing was set aside.
QList<SetAsideFile> AppServices::setAsideFiles() const {
    QList<SetAsideFile> files;
    if (m_presets.setAsideFile())
        files.append(*m_presets.setAsideFile());
    if (m_assets.setAsideFile())
        files.append(*m_assets.setAsideFile());
    files += m_templates.setAsideFiles();
    return files;
}

DMGProject AppServices::newProjectTemplate() {
    return newProjectTemplate(platform::UserDefaults::standard(),
                              AppFolders::sub(QStringLiteral("Templates")));
}

DMGProject AppServices::newProjectTemplate(const platform::UserDefaults& defaults,
                                           const QString& templatesFolder) {
    namespace Keys = platform::UserDefaultKeys;
    DMGProject project;
    // contains() separates a setting never made from a stored one. A stored id that names nothing
    // still ends at the default style through value_or() below.
    const QString templateID = defaults.contains(QString::fromLatin1(Keys::defaultTemplate))
                                   ? defaults.stringValue(QString::fromLatin1(Keys::defaultTemplate))
                                   : DesignTemplate::defaultStyle().id;
    // Built-in ids are tried first, so a user's file with the same id cannot replace one, and no
    // file is read for them.
    std::optional<DesignTemplate> chosen = DesignTemplate::builtIn(templateID);
    if (!chosen)
        chosen = userTemplate(templatesFolder, templateID);
    chosen.value_or(DesignTemplate::defaultStyle()).apply(project);

    // The settings are applied after the template, so they win over what it may have set. An empty
    // destination leaves the project's own.
    const QString destination = defaults.stringValue(QString::fromLatin1(Keys::defaultDestination));
    if (!destination.isEmpty())
        project.export_.destinationPath = destination;
    // A missing or unknown value yields none, and the project keeps the compression it has.
    const std::optional<CompressionFormat> compression = enumFromRawValue<CompressionFormat>(
        defaults.stringValue(QString::fromLatin1(Keys::defaultCompression)));
    if (compression)
        project.export_.compression = *compression;
    return project;
}

} // namespace vantle
