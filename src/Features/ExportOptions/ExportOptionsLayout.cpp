/*
 * Derives the state of the form's rows from the settings alone, without touching a widget or the
 * settings themselves.
 */
#include "Features/ExportOptions/ExportOptionsLayout.h"

#include "Platform/AbbreviatedPath.h"
#include "Platform/Localization.h"

namespace vantle {

ExportOptionsLayout ExportOptionsLayout::of(const ExportSettings& settings, const QString& home) {
    ExportOptionsLayout layout;
    // An empty path asks as none does (the planner reads it so too).
    const bool hasFolder = settings.destinationPath && !settings.destinationPath->isEmpty();
    layout.folderText = hasFolder ? platform::abbreviatedPath(*settings.destinationPath, home)
                                  : localized("Ask when exporting");
    layout.clearFolderShown = hasFolder;
    layout.compressionShown = settings.imageFormat == ImageFormatOption::compressed;
    // Otherwise the detail stays empty, so two layouts do not compare unequal over a compression
    // that is not shown.
    if (layout.compressionShown)
        layout.compressionDetail = detail(settings.compression);
    // Only a read/write image disables the check; it stays enabled when the compression row is
    // hidden for another format.
    layout.verifyChecksumEnabled = settings.imageFormat != ImageFormatOption::readWrite;
    return layout;
}

} // namespace vantle
