#include "Features/Export/ExportOptionsLayout.h"

#include "Platform/Localization.h"

namespace vantle {

namespace {

// The path as the Mac shows it, with the home folder as "~".
QString abbreviatingHome(const QString& path, const QString& home) {
    if (home.isEmpty() || home == QStringLiteral("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

} // namespace

ExportOptionsLayout ExportOptionsLayout::of(const ExportSettings& settings, const QString& home) {
    ExportOptionsLayout layout;
    // An empty path asks as none does (the planner reads it so too).
    const bool hasFolder = settings.destinationPath && !settings.destinationPath->isEmpty();
    layout.folderText =
        hasFolder ? abbreviatingHome(*settings.destinationPath, home) : localized("Ask when exporting");
    layout.clearFolderShown = hasFolder;
    layout.compressionShown = settings.imageFormat == ImageFormatOption::compressed;
    if (layout.compressionShown)
        layout.compressionDetail = detail(settings.compression);
    layout.verifyChecksumEnabled = settings.imageFormat != ImageFormatOption::readWrite;
    return layout;
}

} // namespace vantle
