#include "Persistence/ProjectDocument.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "CanvasEngine/PreviewRenderer.h"
#include "Models/AssetID.h"
#include "Models/ImageFile.h"
#include "Models/JSONError.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Persistence/PackageFileError.h"
#include "Persistence/RegularFile.h"
#include "Platform/Localization.h"

#include <QDir>
#include <QFileInfo>

namespace vantle {

namespace {

// One pixel per window point: the preview records 72 dots per inch.
constexpr double kPreviewResolutionScale = 1.0;

QString joined(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

DMGProject decodeProject(const QByteArray& json) {
    return JSONReader::decode<DMGProject>(json);
}

// The asset id a file in "Assets" stands for: its name without the last extension. A name
// whose only dot leads it stays whole.
QString assetKey(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

QMap<QString, QByteArray> readAssets(const QString& packagePath) {
    QMap<QString, QByteArray> assets;
    const QString folder = joined(packagePath, ProjectPackage::kAssetsFolderName);
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return assets;
    const QStringList names = QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString path = joined(folder, name);
        // Folders, links and devices carry no picture of this package.
        if (!RegularFile::exists(path))
            continue;
        const QString key = assetKey(name);
        if (!AssetID::isValid(key))
            continue;
        std::optional<QByteArray> bytes = RegularFile::read(path);
        if (!bytes) {
            // Opening without it would drop the picture from the next save.
            throw PackageFileError(
                localized("The project could not be opened: the picture \"%1\" could not be read.")
                    .arg(name));
        }
        assets.insert(key, *std::move(bytes));
    }
    return assets;
}

} // namespace

ProjectDocument::FormatError::FormatError(Kind kind, qint64 version)
    : Error(messageFor(kind, version)), m_kind(kind), m_version(version) {}

ProjectDocument::FormatError ProjectDocument::FormatError::newerVersion(qint64 version) {
    return FormatError(Kind::newerVersion, version);
}

ProjectDocument::FormatError ProjectDocument::FormatError::missingProject() {
    return FormatError(Kind::missingProject, 0);
}

QString ProjectDocument::FormatError::messageFor(Kind kind, qint64 version) {
    switch (kind) {
    case Kind::newerVersion:
        return localized(
                   "This project was saved by a newer version of Vantle (format %lld). Update Vantle to "
                   "open it.")
            .replace(QStringLiteral("%lld"), QString::number(version));
    case Kind::missingProject:
        return localized("This project is damaged: project.json is missing.");
    }
    return {};
}

QImage ProjectDocument::standardPreview(const DMGProject& project) {
    return PreviewRenderer::render(project, 1.0, false).value_or(QImage());
}

DMGProject ProjectDocument::read(const QString& path) {
    ProjectPackage::putBackMovedAside(path);
    const QString projectFile = joined(path, ProjectPackage::kProjectFileName);
    if (!QFileInfo(path).isDir() || !RegularFile::exists(projectFile))
        throw FormatError::missingProject();
    const std::optional<QByteArray> json = RegularFile::read(projectFile);
    if (!json) {
        throw PackageFileError(localized("The project could not be opened: project.json could not be read."));
    }
    DMGProject project = decodeProject(*json);
    if (project.formatVersion >= 2)
        throw FormatError::newerVersion(project.formatVersion);
    project.formatVersion = 1;
    project.assets = readAssets(path);
    return project;
}

ProjectPackage ProjectDocument::write(const DMGProject& project, const PreviewPicture& preview) {
    ProjectPackage package;
    package.projectJSON = JSONWriter::encodeDocument(project, JSONWriter::Format::pretty);
    const QSet<QString> referenced = project.referencedAssetIDs();
    for (auto it = project.assets.cbegin(); it != project.assets.cend(); ++it) {
        if (!referenced.contains(it.key()))
            continue;
        if (!AssetID::isValid(it.key())) {
            throw JSONError(
                JSONError::Kind::invalidValue, {QStringLiteral("assets"), it.key()},
                localized("\"%1\" is not a valid asset id: an asset id must be a plain file name.")
                    .arg(it.key()));
        }
        package.assetFiles.insert(it.key() + QLatin1Char('.') + ImageFile::fileExtension(it.value()),
                                  it.value());
    }
    if (preview) {
        const QImage picture = preview(project);
        if (!picture.isNull())
            package.previewPNG = BackgroundRenderer::pngData(picture, kPreviewResolutionScale);
    }
    return package;
}

void ProjectDocument::save(const DMGProject& project, const QString& path, const PreviewPicture& preview) {
    write(project, preview).writeTo(path);
}

std::optional<ProjectSummary> ProjectDocument::summary(const QString& path) {
    ProjectPackage::putBackMovedAside(path);
    const QString projectFile = joined(path, ProjectPackage::kProjectFileName);
    const std::optional<QByteArray> json = RegularFile::read(projectFile);
    if (!json)
        return std::nullopt;
    DMGProject project;
    try {
        project = decodeProject(*json);
    } catch (const JSONError&) {
        return std::nullopt;
    }
    ProjectSummary summary;
    summary.url = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    summary.name = project.name;
    if (project.app)
        summary.appName = project.app->name;
    for (const QString& dated : {path, projectFile}) {
        const QDateTime modified = QFileInfo(dated).lastModified().toUTC();
        if (modified.isValid()) {
            summary.modified = modified;
            break;
        }
    }
    summary.lastExport = project.lastExport;
    summary.preview = RegularFile::read(joined(path, ProjectPackage::kPreviewFileName), kMaxPreviewBytes);
    return summary;
}

} // namespace vantle
