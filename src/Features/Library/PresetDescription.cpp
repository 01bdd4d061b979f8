#include "Features/Library/PresetDescription.h"

#include "Platform/AbbreviatedPath.h"
#include "Platform/Localization.h"

#include <QStringList>

namespace vantle::PresetDescription {

QString describe(const ExportSettings& settings, const QString& home) {
    QStringList parts;
    // "Compressed (read-only)" alone would hide the compression, which is what tells presets apart.
    parts << (settings.imageFormat == ImageFormatOption::compressed ? title(settings.compression)
                                                                    : title(settings.imageFormat));
    // An empty path asks for the place as none does.
    if (settings.destinationPath && !settings.destinationPath->isEmpty())
        parts << platform::abbreviatedPath(*settings.destinationPath, home);
    if (settings.verifyChecksum)
        parts << localized("checksum");
    if (settings.mountTest)
        parts << localized("mount test");
    return parts.join(QStringLiteral(" · "));
}

} // namespace vantle::PresetDescription
