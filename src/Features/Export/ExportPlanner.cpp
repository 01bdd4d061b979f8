#include "Features/Export/ExportPlanner.h"

#include "Features/Export/PreviewFolder.h"
#include "Models/FileNameText.h"
#include "Platform/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace vantle::ExportPlanner {

namespace {

const QString kDiskImageSuffix = QStringLiteral(".dmg");
// Linux file systems take names of at most 255 bytes.
constexpr qsizetype kLongestNameBytes = 255;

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

// The name as one plain file name: no folder separator or NUL can lead out of the folder, and a
// long name is shortened before its suffix so that it fits.
QString plainFileName(QString name) {
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QChar(0), QLatin1Char('-'));
    if (name.toUtf8().size() <= kLongestNameBytes)
        return name;
    const bool hasSuffix = name.endsWith(kDiskImageSuffix, Qt::CaseInsensitive);
    const QString suffix = hasSuffix ? name.right(kDiskImageSuffix.size()) : QString();
    QString stem = hasSuffix ? name.chopped(kDiskImageSuffix.size()) : name;
    while (!stem.isEmpty() && QString(stem + suffix).toUtf8().size() > kLongestNameBytes) {
        stem.chop(1);
        // Never leave half of a surrogate pair behind.
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + suffix;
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
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6);
    return *folder + QLatin1Char('/') +
           plainFileName(QStringLiteral("Preview ") + unique + QLatin1Char(' ') + project.resolvedFileName());
}

} // namespace vantle::ExportPlanner
