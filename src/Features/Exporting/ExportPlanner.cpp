#include "Features/Exporting/ExportPlanner.h"

#include "Features/Exporting/PreviewFolder.h"
#include "Models/FileNameText.h"
#include "Platform/AppBundleFolder.h"
#include "Platform/CanonicalPath.h"
#include "Platform/Localization.h"
#include "Platform/PathInsideFolder.h"
#include "Platform/PlainFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace vantle::ExportPlanner {

namespace {

const QString kDiskImageSuffix = QStringLiteral(".dmg");

bool itemExists(const QString& path) {
    // A dangling symbolic link is an item too: replacing it needs the same question.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool askToReplace(ReplaceQuestion& question, const QString& file) {
    const QFileInfo info(file);
    return question.confirmReplace(
        localized("Replace “%1”?").arg(info.fileName()),
        localized("A file with this name already exists in %1. Replacing it overwrites its contents.")
            .arg(FileNameText::lastPathComponent(info.absolutePath())));
}

// Refuses an output file inside an app bundle: any folder named like one on the way, or the
// project's own app under whatever name it has (a link to it, a folder of another name).
void refuseInsideApp(const DMGProject& project, const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    if (const std::optional<QString> app = platform::AppBundleFolder::enclosing(folder))
        throw Problem::outputInsideApp(FileNameText::lastPathComponent(*app));
    if (!project.app || project.app->path.isEmpty() || !QFileInfo(project.app->path).isDir())
        return;
    const QString app = platform::canonicalPath(project.app->path);
    const QString resolvedFolder = platform::canonicalPath(folder);
    if (resolvedFolder == app || platform::isBelow(app, resolvedFolder))
        throw Problem::outputInsideApp(FileNameText::lastPathComponent(project.app->path));
}

} // namespace

std::optional<QString> resolveNoBookmark(const QByteArray&) {
    return std::nullopt;
}

QString appURL(const DMGProject& project, const BookmarkResolver& resolveBookmark) {
    if (!project.app)
        throw Problem::noApp();
    const AppReference& app = *project.app;
    if (!app.path.isEmpty() && QFileInfo::exists(app.path))
        return app.path;
    if (app.bookmark && resolveBookmark) {
        // The staleness of the bookmark is not looked at and the recorded path stays as it is.
        if (const std::optional<QString> resolved = resolveBookmark(*app.bookmark);
            resolved && !resolved->isEmpty() && QFileInfo::exists(*resolved))
            return *resolved;
    }
    throw Problem::appMissing(FileNameText::lastPathComponent(app.path));
}

std::optional<Output> outputURL(const DMGProject& project, SavePanel& savePanel,
                                ReplaceQuestion& replaceQuestion) {
    const std::optional<QString>& destination = project.export_.destinationPath;
    if (destination && !destination->isEmpty() && itemExists(*destination)) {
        const QString file = QDir(*destination).filePath(project.resolvedFileName());
        refuseInsideApp(project, file);
        if (!itemExists(file))
            return Output{file, false};
        if (!askToReplace(replaceQuestion, file))
            return std::nullopt;
        return Output{file, true};
    }

    const std::optional<QString> chosen =
        savePanel.chooseFile(localized("Export DMG"), project.resolvedFileName());
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    QString file = *chosen;
    refuseInsideApp(project, file);
    if (!file.endsWith(kDiskImageSuffix, Qt::CaseInsensitive)) {
        // The panel asked about replacing the name as typed; the file written is another one, so
        // ask again when that one exists.
        file += kDiskImageSuffix;
        if (itemExists(file) && !askToReplace(replaceQuestion, file))
            return std::nullopt;
    }
    return Output{file, true};
}

std::optional<QString> previewFolder() {
    return PreviewFolder::ofThisRun();
}

std::optional<QString> previewURL(const DMGProject& project) {
    const std::optional<QString> folder = previewFolder();
    if (!folder)
        return std::nullopt;
    // The project's name ends in ".dmg" whatever its case; only the part before is shortened.
    const QString name = project.resolvedFileName();
    const QString stem = name.chopped(kDiskImageSuffix.size());
    const QString suffix = name.right(kDiskImageSuffix.size());
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6);
    return *folder + QLatin1Char('/') +
           platform::plainFileName(QStringLiteral("Preview ") + unique + QLatin1Char(' ') + stem, suffix);
}

std::optional<BuildRequest> previewRequest(const DMGProject& project, const QString& appURL) {
    DMGProject written = project;
    written.export_.imageFormat = ImageFormatOption::readOnly;
    written.export_.useAppIconForVolume = true;
    written.export_.verifyChecksum = false;
    written.export_.mountTest = false;
    const std::optional<QString> output = previewURL(written);
    if (!output)
        return std::nullopt;
    return BuildRequest{written, appURL, *output, false, false};
}

} // namespace vantle::ExportPlanner
